// The camera: Render::SetProjection and Render::SetView write Proj and View, which
// Render::Draw reads. Arguments that would give a degenerate matrix leave the last one in place.
#include <windows.h>
#include <d3d11.h>

#include <cmath>

#include "render/Render.h"

namespace {

bool NearEqual(float a, float b, float epsilon) {
  return std::fabs(a - b) <= epsilon;
}

bool IsZero3(const Float4& v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

bool IsInfinite3(const Float4& v) {
  return std::isinf(v.x) || std::isinf(v.y) || std::isinf(v.z);
}

}  // namespace

void Render::SetProjection(float fovAngleY, float aspect, float nearZ, float farZ) {
  if (NearEqual(fovAngleY, 0.0f, 0.00001f * 2.0f)) return;
  if (NearEqual(aspect, 0.0f, 0.00001f)) return;
  if (NearEqual(farZ, nearZ, 0.00001f)) return;
  Proj = MatrixPerspectiveFovLH(fovAngleY, aspect, nearZ, farZ);
}

void Render::SetView(float eyeX, float eyeY, float eyeZ, float focusX, float focusY, float focusZ,
                     float upX, float upY, float upZ) {
  const Float4 eye = {eyeX, eyeY, eyeZ, 0.0f};
  const Float4 focus = {focusX, focusY, focusZ, 0.0f};
  const Float4 up = {upX, upY, upZ, 0.0f};
  const Float4 direction = {focusX - eyeX, focusY - eyeY, focusZ - eyeZ, 0.0f};
  if (IsZero3(direction) || IsInfinite3(direction)) return;
  if (IsZero3(up) || IsInfinite3(up)) return;

  // An up vector along the view direction leaves no x axis; MatrixLookAtLH then returns a
  // zero first column, and a view without one would flatten the scene.
  const Matrix view = MatrixLookAtLH(eye, focus, up);
  if (view.r[0].x == 0.0f && view.r[1].x == 0.0f && view.r[2].x == 0.0f) return;
  View = view;
}
