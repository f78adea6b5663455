// The batch of boxes: appending Rect records, composing each into its InstanceData, and
// Render::Draw, which streams them through VInstBuf in chunks of kChunk instances.
#include <windows.h>
#include <d3d11.h>

#include <cstdio>
#include <cstring>

#include "render/Render.h"

#if defined(__SSE2__) || (defined(_MSC_VER) && (defined(_M_IX86) || defined(_M_X64)))
#include <xmmintrin.h>
#define BOXFIELD_BATCH_SSE 1
#endif

void Render::AddRect(float px, float py, float pz, float rx, float ry, float rz, float sx, float sy,
                     float sz, float r, float g, float b, float a) {
  const Rect rect = {{px, py, pz, 1.0f}, {sx, sy, sz, 1.0f}, {rx, ry, rz, 1.0f}, {r, g, b, a}};
  vRectBatch.push_back(rect);
}

void Render::PushRect(float px, float py, float pz, float sx, float sy, float sz, float rx,
                      float ry, float rz, float r, float g, float b, float a) {
  const Rect rect = {{px, py, pz, 1.0f}, {sx, sy, sz, 1.0f}, {rx, ry, rz, 1.0f}, {r, g, b, a}};
  vRectBatch.push_back(rect);
}

namespace {

#ifdef BOXFIELD_BATCH_SSE
// Writes records as transpose(((S x R) x T) x viewProj). Row j of that transpose is the sum
// over k of viewProj[k][j] times column k of (S x R) x T, the same products summed in the same
// order as MatrixMultiply, so viewProj is broadcast once per call instead of once per record.
class InstanceWriter {
 public:
  explicit InstanceWriter(const Matrix& viewProj) {
    float vp[4][4];
    std::memcpy(vp, &viewProj, sizeof(vp));
    for (int k = 0; k < 4; ++k)
      for (int j = 0; j < 4; ++j) vp_[k][j] = _mm_set1_ps(vp[k][j]);
    // Column 3 of (S x R) x T is (0, 0, 0, 1) for every record.
    const __m128 lastColumn = _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
    for (int j = 0; j < 4; ++j) vp_[3][j] = _mm_mul_ps(vp_[3][j], lastColumn);
  }

  void SetRotation(const Matrix& rotation) {
    const Matrix columns = MatrixTranspose(rotation);
    for (int k = 0; k < 3; ++k) rotColumn_[k] = _mm_load_ps(&columns.r[k].x);
  }

  void Write(const Rect& rect, InstanceData* out) const {
    const __m128 scale = _mm_loadu_ps(&rect.Scale.x);
    const __m128 pos = _mm_loadu_ps(&rect.Pos.x);
    const __m128 c0 = Column<0>(rotColumn_[0], scale, pos);
    const __m128 c1 = Column<1>(rotColumn_[1], scale, pos);
    const __m128 c2 = Column<2>(rotColumn_[2], scale, pos);

    _mm_store_ps(&out->Color.x, _mm_loadu_ps(&rect.Color.x));
    for (int j = 0; j < 4; ++j) {
      __m128 row = _mm_mul_ps(vp_[0][j], c0);
      row = _mm_add_ps(row, _mm_mul_ps(vp_[1][j], c1));
      row = _mm_add_ps(row, _mm_mul_ps(vp_[2][j], c2));
      row = _mm_add_ps(row, vp_[3][j]);
      _mm_store_ps(&out->Matrix[j].x, row);
    }
  }

 private:
  // Column k of (S x R) x T: column k of R with each row scaled, and Pos[k] in the last lane.
  template <int k>
  static __m128 Column(__m128 rotColumn, __m128 scale, __m128 pos) {
    const __m128 scaled = _mm_mul_ps(rotColumn, scale);
    const __m128 tail = _mm_shuffle_ps(scaled, pos, _MM_SHUFFLE(k, k, 2, 2));
    return _mm_shuffle_ps(scaled, tail, _MM_SHUFFLE(2, 0, 1, 0));
  }

  // viewProj[k][j] in every lane; row 3 is already multiplied by column 3, (0, 0, 0, 1).
  __m128 vp_[4][4];
  __m128 rotColumn_[3];
};
#else
class InstanceWriter {
 public:
  explicit InstanceWriter(const Matrix& viewProj) : viewProj_(viewProj) {}

  void SetRotation(const Matrix& rotation) { rotation_ = rotation; }

  void Write(const Rect& rect, InstanceData* out) const {
    const Float4* r = rotation_.r;
    const Float4& s = rect.Scale;
    const Float4& p = rect.Pos;
    const Matrix world = {{{s.x * r[0].x, s.x * r[0].y, s.x * r[0].z, 0.0f},
                           {s.y * r[1].x, s.y * r[1].y, s.y * r[1].z, 0.0f},
                           {s.z * r[2].x, s.z * r[2].y, s.z * r[2].z, 0.0f},
                           {p.x, p.y, p.z, 1.0f}}};
    const Matrix m = MatrixTranspose(MatrixMultiply(world, viewProj_));
    out->Color = rect.Color;
    for (int j = 0; j < 4; ++j) out->Matrix[j] = m.r[j];
  }

 private:
  Matrix viewProj_;
  Matrix rotation_;
};
#endif

bool SameAngles(const Float4& a, const Float4& b) {
  return std::memcmp(&a, &b, 3 * sizeof(float)) == 0;
}

}  // namespace

void ComposeInstances(const Rect* records, UINT count, const Matrix& viewProj, InstanceData* out) {
  InstanceWriter writer(viewProj);
  // Neighbouring records mostly share their angles (the demo's are all zero), so the rotation
  // is rebuilt only when the bits change: the same bits give the same matrix.
  const Float4* angles = nullptr;
  for (UINT i = 0; i < count; ++i) {
    const Rect& rect = records[i];
    if (!angles || !SameAngles(rect.Rot, *angles)) {
      writer.SetRotation(MatrixRotationRollPitchYaw(rect.Rot.x, rect.Rot.y, rect.Rot.z));
      angles = &rect.Rot;
    }
    writer.Write(rect, out + i);
  }
}

void Render::Draw(int mesh) {
  const int n = static_cast<int>(vRectBatch.size());
  if (n < 1) return;
  // Every early return below drops the batch, so a missing shader file does not let the
  // frames pile up records; clear() keeps the capacity for the next frame.
  if (!IL || !VS || !PS || !GS) {
    vRectBatch.clear();
    return;
  }
  if (mesh < 0 || mesh >= kMeshSlots || !Meshes[mesh].VB) {
    printf("%s : Not load mesh index=%d\n", "Render::Draw", mesh);
    vRectBatch.clear();
    return;
  }
  if (!ctx || !VInstBuf) {
    vRectBatch.clear();
    return;
  }

  const Mesh& slot = Meshes[mesh];
  ID3D11Buffer* buffers[2] = {slot.VB, VInstBuf};
  const UINT strides[2] = {slot.Stride, sizeof(InstanceData)};
  const UINT offsets[2] = {0, 0};
  ctx->IASetVertexBuffers(0, 2, buffers, strides, offsets);
  ctx->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  ctx->IASetInputLayout(IL);
  ctx->IASetIndexBuffer(nullptr, DXGI_FORMAT_UNKNOWN, 0);
  ctx->RSSetState(RS[0]);
  ctx->VSSetShader(VS, nullptr, 0);
  ctx->GSSetShader(GS, nullptr, 0);
  ctx->PSSetShader(PS, nullptr, 0);

  const Matrix viewProj = MatrixMultiply(View, Proj);
  UINT start = 0;
  UINT remaining = static_cast<UINT>(n);
  while (remaining > 0) {
    const UINT count = remaining <= kChunk ? remaining : kChunk;
    // A failed map leaves the buffer as it was; the chunk is still drawn, from the old data.
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    if (SUCCEEDED(ctx->Map(VInstBuf, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) {
      ComposeInstances(&vRectBatch[start], count, viewProj,
                       static_cast<InstanceData*>(mapped.pData));
      ctx->Unmap(VInstBuf, 0);
    }
    ctx->DrawInstanced(slot.Count, count, 0, 0);
    start += count;
    remaining -= count;
  }

  printf("Debug : vRectBatch -> %d\n", n);
  vRectBatch.clear();
}
