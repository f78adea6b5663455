// Plain double-precision matrices written straight from their definitions, for checking the
// float code: products as sums over k, rotations as the explicit one-axis matrices.
#pragma once

#include <cmath>
#include <cstring>

#include "math/Matrix.h"

struct RefMatrix {
  double m[4][4];
};

// The sixteen floats of a Matrix, indexable by row and column.
struct Elements {
  float m[4][4];
};

inline Elements ElementsOf(const Matrix& a) {
  Elements e;
  std::memcpy(e.m, &a, sizeof(e.m));
  return e;
}

inline RefMatrix ToRef(const Matrix& a) {
  const Elements e = ElementsOf(a);
  RefMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = e.m[i][j];
  return r;
}

inline RefMatrix RefMultiply(const RefMatrix& a, const RefMatrix& b) {
  RefMatrix r = {};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}

// For each element of a x b, the sum of |a[i][k] * b[k][j]|: what float rounding scales with.
inline RefMatrix RefMagnitude(const RefMatrix& a, const RefMatrix& b) {
  RefMatrix r = {};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r.m[i][j] += std::fabs(a.m[i][k] * b.m[k][j]);
  return r;
}

inline RefMatrix RefRows(double a0, double a1, double a2, double a3, double b0, double b1,
                         double b2, double b3, double c0, double c1, double c2, double c3,
                         double d0, double d1, double d2, double d3) {
  return {{{a0, a1, a2, a3}, {b0, b1, b2, b3}, {c0, c1, c2, c3}, {d0, d1, d2, d3}}};
}

inline RefMatrix RefRotationX(double a) {
  const double c = std::cos(a), s = std::sin(a);
  return RefRows(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

inline RefMatrix RefRotationY(double a) {
  const double c = std::cos(a), s = std::sin(a);
  return RefRows(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

inline RefMatrix RefRotationZ(double a) {
  const double c = std::cos(a), s = std::sin(a);
  return RefRows(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// Roll first, then pitch, then yaw.
inline RefMatrix RefRollPitchYaw(double pitch, double yaw, double roll) {
  return RefMultiply(RefMultiply(RefRotationZ(roll), RefRotationX(pitch)), RefRotationY(yaw));
}

// The row vector p times m.
inline void RefTransform(const double p[4], const RefMatrix& m, double out[4]) {
  for (int j = 0; j < 4; ++j)
    out[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + p[3] * m.m[3][j];
}

// The camera's two matrices straight from their definitions, in double precision.
// Projection: h = cot(fov / 2), q = far / (far - near).
inline RefMatrix RefPerspectiveFovLH(double fov, double aspect, double nearZ, double farZ) {
  const double h = std::cos(fov / 2) / std::sin(fov / 2);
  const double q = farZ / (farZ - nearZ);
  return RefRows(h / aspect, 0, 0, 0, 0, h, 0, 0, 0, 0, q, 1, 0, 0, -q * nearZ, 0);
}

struct RefVector {
  double x, y, z;
};

inline RefVector RefSub(const RefVector& a, const RefVector& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline double RefDot(const RefVector& a, const RefVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline RefVector RefCross(const RefVector& a, const RefVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline RefVector RefNormalize(const RefVector& a) {
  const double n = std::sqrt(RefDot(a, a));
  return {a.x / n, a.y / n, a.z / n};
}

// The three axes of a left-handed look-at camera: x right, y up, z along the view.
struct RefCameraAxes {
  RefVector x, y, z;
};

inline RefCameraAxes RefLookAxes(const RefVector& eye, const RefVector& focus,
                                 const RefVector& up) {
  RefCameraAxes a;
  a.z = RefNormalize(RefSub(focus, eye));
  a.x = RefNormalize(RefCross(up, a.z));
  a.y = RefCross(a.z, a.x);
  return a;
}

inline RefMatrix RefLookAtLH(const RefVector& eye, const RefVector& focus, const RefVector& up) {
  const RefCameraAxes a = RefLookAxes(eye, focus, up);
  return RefRows(a.x.x, a.y.x, a.z.x, 0, a.x.y, a.y.y, a.z.y, 0, a.x.z, a.y.z, a.z.z, 0,
                 -RefDot(a.x, eye), -RefDot(a.y, eye), -RefDot(a.z, eye), 1);
}
