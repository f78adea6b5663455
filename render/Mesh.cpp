// The mesh table: slots filled from caller data, and the unit cube in slot 0.
#include "render/Render.h"

void Render::CreateMesh(int index, const void* vertices, UINT count, UINT stride) {
  if (index < 0 || index >= kMeshSlots) return;
  Mesh& mesh = Meshes[index];
  mesh.Count = count;
  mesh.Stride = stride;
  if (!dev) return;

  D3D11_BUFFER_DESC bd = {count * stride, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
  D3D11_SUBRESOURCE_DATA data = {vertices, 0, 0};
  SafeRelease(&mesh.VB);
  dev->CreateBuffer(&bd, &data, &mesh.VB);
}

// Corners at -1 and +1. Each face's corners A, B, C, D carry texture coordinates (1,1),
// (1,0), (0,0), (0,1) and make the triangles (A, B, C) and (C, A, D), whose windings differ:
// the cube relies on culling being off.
void Render::CreateCube() {
  static const float kFaces[6][4][3] = {
      {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},      // +Y
      {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}},  // -Y
      {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},      // +X
      {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},  // -X
      {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}},      // +Z
      {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},  // -Z
  };
  static const float kUV[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
  static const int kOrder[6] = {0, 1, 2, 2, 0, 3};

  Vertex vertices[36];
  for (int face = 0; face < 6; ++face) {
    for (int i = 0; i < 6; ++i) {
      const float* p = kFaces[face][kOrder[i]];
      const float* uv = kUV[kOrder[i]];
      vertices[face * 6 + i] = {{p[0], p[1], p[2], 1}, {uv[0], uv[1], 0, 1}};
    }
  }
  CreateMesh(0, vertices, 36, sizeof(Vertex));
}
