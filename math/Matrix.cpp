// The matrix operations behind the camera and the instance transforms. Row vectors, so
// MatrixMultiply(a, b) applies a first; left-handed; projected depth runs 0..1.
#include "math/Matrix.h"

#include <cmath>

#if defined(__SSE2__) || (defined(_MSC_VER) && (defined(_M_IX86) || defined(_M_X64)))
#include <xmmintrin.h>
#define BOXFIELD_MATRIX_SSE 1
#endif

namespace {

// Rounded from double precision, so both are within an ulp of the exact value.
void ScalarSinCos(float angle, float* sine, float* cosine) {
  *sine = static_cast<float>(std::sin(static_cast<double>(angle)));
  *cosine = static_cast<float>(std::cos(static_cast<double>(angle)));
}

float Dot3(const Float4& a, const Float4& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Float4 Cross3(const Float4& a, const Float4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// A zero vector stays zero, so an axis that cannot be built shows as zero rather than NaN.
Float4 Normalize3(const Float4& v) {
  const float length = std::sqrt(Dot3(v, v));
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {v.x / length, v.y / length, v.z / length, 0.0f};
}

#ifndef BOXFIELD_MATRIX_SSE
// Row vector times matrix, summed in the same order as the vector path.
Float4 RowTimes(const Float4& a, const Matrix& b) {
  const Float4* r = b.r;
  return {a.x * r[0].x + a.y * r[1].x + a.z * r[2].x + a.w * r[3].x,
          a.x * r[0].y + a.y * r[1].y + a.z * r[2].y + a.w * r[3].y,
          a.x * r[0].z + a.y * r[1].z + a.z * r[2].z + a.w * r[3].z,
          a.x * r[0].w + a.y * r[1].w + a.z * r[2].w + a.w * r[3].w};
}
#endif

}  // namespace

Matrix MatrixIdentity() {
  return {{{1.0f, 0.0f, 0.0f, 0.0f},
           {0.0f, 1.0f, 0.0f, 0.0f},
           {0.0f, 0.0f, 1.0f, 0.0f},
           {0.0f, 0.0f, 0.0f, 1.0f}}};
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
  Matrix m;
#ifdef BOXFIELD_MATRIX_SSE
  // Row i of the product is the sum over k of a[i][k] times row k of b.
  const __m128 b0 = _mm_load_ps(&b.r[0].x);
  const __m128 b1 = _mm_load_ps(&b.r[1].x);
  const __m128 b2 = _mm_load_ps(&b.r[2].x);
  const __m128 b3 = _mm_load_ps(&b.r[3].x);
  for (int i = 0; i < 4; ++i) {
    const __m128 ai = _mm_load_ps(&a.r[i].x);
    __m128 row = _mm_mul_ps(_mm_shuffle_ps(ai, ai, _MM_SHUFFLE(0, 0, 0, 0)), b0);
    row = _mm_add_ps(row, _mm_mul_ps(_mm_shuffle_ps(ai, ai, _MM_SHUFFLE(1, 1, 1, 1)), b1));
    row = _mm_add_ps(row, _mm_mul_ps(_mm_shuffle_ps(ai, ai, _MM_SHUFFLE(2, 2, 2, 2)), b2));
    row = _mm_add_ps(row, _mm_mul_ps(_mm_shuffle_ps(ai, ai, _MM_SHUFFLE(3, 3, 3, 3)), b3));
    _mm_store_ps(&m.r[i].x, row);
  }
#else
  for (int i = 0; i < 4; ++i) m.r[i] = RowTimes(a.r[i], b);
#endif
  return m;
}

Matrix MatrixTranspose(const Matrix& m) {
  const Float4* r = m.r;
  return {{{r[0].x, r[1].x, r[2].x, r[3].x},
           {r[0].y, r[1].y, r[2].y, r[3].y},
           {r[0].z, r[1].z, r[2].z, r[3].z},
           {r[0].w, r[1].w, r[2].w, r[3].w}}};
}

Matrix MatrixScaling(float sx, float sy, float sz) {
  return {{{sx, 0.0f, 0.0f, 0.0f},
           {0.0f, sy, 0.0f, 0.0f},
           {0.0f, 0.0f, sz, 0.0f},
           {0.0f, 0.0f, 0.0f, 1.0f}}};
}

Matrix MatrixTranslation(float x, float y, float z) {
  return {{{1.0f, 0.0f, 0.0f, 0.0f},
           {0.0f, 1.0f, 0.0f, 0.0f},
           {0.0f, 0.0f, 1.0f, 0.0f},
           {x, y, z, 1.0f}}};
}

Matrix MatrixRotationRollPitchYaw(float pitch, float yaw, float roll) {
  float sp, cp, sy, cy, sr, cr;
  ScalarSinCos(0.5f * pitch, &sp, &cp);
  ScalarSinCos(0.5f * yaw, &sy, &cy);
  ScalarSinCos(0.5f * roll, &sr, &cr);

  // The quaternion yaw * pitch * roll, so the roll turns first and the yaw last.
  const float qx = sp * cy * cr + cp * sy * sr;
  const float qy = cp * sy * cr - sp * cy * sr;
  const float qz = cp * cy * sr - sp * sy * cr;
  const float qw = cp * cy * cr + sp * sy * sr;

  const float x2 = qx + qx, y2 = qy + qy, z2 = qz + qz;
  const float xx = qx * x2, yy = qy * y2, zz = qz * z2;
  const float xy = qx * y2, xz = qx * z2, yz = qy * z2;
  const float wx = qw * x2, wy = qw * y2, wz = qw * z2;
  return {{{1.0f - yy - zz, xy + wz, xz - wy, 0.0f},
           {xy - wz, 1.0f - xx - zz, yz + wx, 0.0f},
           {xz + wy, yz - wx, 1.0f - xx - yy, 0.0f},
           {0.0f, 0.0f, 0.0f, 1.0f}}};
}

Matrix MatrixPerspectiveFovLH(float fovAngleY, float aspectWidthByHeight, float nearZ, float farZ) {
  float sine, cosine;
  ScalarSinCos(0.5f * fovAngleY, &sine, &cosine);
  const float height = cosine / sine;
  const float width = height / aspectWidthByHeight;
  const float range = farZ / (farZ - nearZ);
  return {{{width, 0.0f, 0.0f, 0.0f},
           {0.0f, height, 0.0f, 0.0f},
           {0.0f, 0.0f, range, 1.0f},
           {0.0f, 0.0f, -range * nearZ, 0.0f}}};
}

Matrix MatrixLookAtLH(const Float4& eye, const Float4& focus, const Float4& up) {
  const Float4 direction = {focus.x - eye.x, focus.y - eye.y, focus.z - eye.z, 0.0f};
  const Float4 zaxis = Normalize3(direction);
  const Float4 xaxis = Normalize3(Cross3(up, zaxis));
  const Float4 yaxis = Cross3(zaxis, xaxis);
  const Float4 negEye = {-eye.x, -eye.y, -eye.z, 0.0f};
  return {{{xaxis.x, yaxis.x, zaxis.x, 0.0f},
           {xaxis.y, yaxis.y, zaxis.y, 0.0f},
           {xaxis.z, yaxis.z, zaxis.z, 0.0f},
           {Dot3(xaxis, negEye), Dot3(yaxis, negEye), Dot3(zaxis, negEye), 1.0f}}};
}
