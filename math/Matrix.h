// 4x4 float matrices for the camera and the instance transforms. Row-major, row vectors
// (p' = p x M, so in A x B the transform A is applied first), left-handed, depth 0..1.
#pragma once

struct alignas(16) Float4 {
  float x, y, z, w;
};

struct alignas(16) Matrix {
  Float4 r[4];
};

Matrix MatrixIdentity();
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix MatrixTranspose(const Matrix& m);
Matrix MatrixScaling(float sx, float sy, float sz);
Matrix MatrixTranslation(float x, float y, float z);
// Roll (z) first, then pitch (x), then yaw (y), about the fixed axes; built from a quaternion.
Matrix MatrixRotationRollPitchYaw(float pitch, float yaw, float roll);
Matrix MatrixPerspectiveFovLH(float fovAngleY, float aspectWidthByHeight, float nearZ, float farZ);
Matrix MatrixLookAtLH(const Float4& eye, const Float4& focus, const Float4& up);
