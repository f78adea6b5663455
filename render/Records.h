// The records the renderer moves around: queued boxes, per-instance data, mesh vertices and
// mesh slots.
#pragma once

#include <d3d11.h>

#include "math/Matrix.h"

// One queued box. The w of Pos, Scale and Rot is always 1 and never read.
struct Rect {
  Float4 Pos;
  Float4 Scale;
  Float4 Rot;  // pitch (x), yaw (y), roll (z) in radians
  Float4 Color;
};

// Per-instance input of the scene shaders: the colour, then the rows of the transposed
// world-view-projection matrix, so row i dotted with a vertex gives clip component i.
struct InstanceData {
  Float4 Color;
  Float4 Matrix[4];
};
static_assert(sizeof(InstanceData) == 80, "InstanceData is five 16-byte groups");

struct Vertex {
  Float4 Position;
  Float4 TexCoord;
};
static_assert(sizeof(Vertex) == 32, "Vertex is two 16-byte groups");

// One slot of the mesh table; loaded exactly when VB is set.
struct Mesh {
  ID3D11Buffer* VB = nullptr;
  UINT Count;
  UINT Stride;
};
