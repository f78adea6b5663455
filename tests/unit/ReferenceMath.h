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
