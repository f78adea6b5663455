// The CPU side of a frame, each part beside the floor it is measured against:
//  - the scene build (generator, sines, appends of 18,769 boxes) against only writing the
//    same 1.2 MB of records;
//  - the instance composition of 18,769 boxes into three chunks of mapped memory against a
//    memcpy of the same bytes and against a plain scalar composition.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/App.h"
#include "render/Render.h"

namespace {

const size_t kBoxes = 137 * 137;
const size_t kChunkBytes = Render::kChunk * sizeof(InstanceData);

struct AlignedFree {
  void operator()(void* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<unsigned char, AlignedFree>;

// Three chunks, like three maps of the instance buffer.
Buffer Destination() {
  return Buffer(static_cast<unsigned char*>(std::aligned_alloc(64, 3 * kChunkBytes)));
}

std::vector<Rect> DemoBoxes() {
  App app;
  fSceneTime = 0.5f;
  app.QueueGrid();
  return app.render.vRectBatch;
}

Matrix DemoViewProj() {
  Render r;
  r.SetProjection(3.14f / 3.0f, 1.28f, 0.1f, 2560.0f);
  r.SetView(0.5f, 0.88f, -2.0f, 0, 0, 0, 0, 1, 0);
  return MatrixMultiply(r.View, r.Proj);
}

void SceneBuild(benchmark::State& state) {
  App app;
  fSceneTime = 0.5f;
  for (auto _ : state) {
    app.render.vRectBatch.clear();
    app.QueueGrid();
    benchmark::DoNotOptimize(app.render.vRectBatch.data());
  }
  state.SetBytesProcessed(state.iterations() * kBoxes * sizeof(Rect));
}
BENCHMARK(SceneBuild)->Unit(benchmark::kMicrosecond);

void SceneBuildFloor(benchmark::State& state) {
  std::vector<Rect> batch;
  batch.reserve(kBoxes);
  for (auto _ : state) {
    batch.clear();
    float v = 0.0f;
    for (size_t i = 0; i < kBoxes; ++i, v += 1.0f)
      batch.push_back({{v, 0, v, 1}, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1}, {v, v, v, 1}});
    benchmark::DoNotOptimize(batch.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBoxes * sizeof(Rect));
}
BENCHMARK(SceneBuildFloor)->Unit(benchmark::kMicrosecond);

void Compose(benchmark::State& state) {
  const std::vector<Rect> boxes = DemoBoxes();
  const Matrix viewProj = DemoViewProj();
  Buffer dst = Destination();
  for (auto _ : state) {
    for (size_t start = 0; start < kBoxes; start += Render::kChunk) {
      const UINT count = static_cast<UINT>(std::min<size_t>(Render::kChunk, kBoxes - start));
      ComposeInstances(
          &boxes[start], count, viewProj,
          reinterpret_cast<InstanceData*>(dst.get() + (start / Render::kChunk) * kChunkBytes));
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBoxes * sizeof(InstanceData));
}
BENCHMARK(Compose)->Unit(benchmark::kMicrosecond);

void ComposeFloorMemcpy(benchmark::State& state) {
  Buffer src = Destination();
  Buffer dst = Destination();
  std::memset(src.get(), 1, 3 * kChunkBytes);
  const size_t bytes = kBoxes * sizeof(InstanceData);
  for (auto _ : state) {
    std::memcpy(dst.get(), src.get(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(ComposeFloorMemcpy)->Unit(benchmark::kMicrosecond);

// The composition written the plain way: four-loop matrix products, no SIMD.
void Multiply(const float a[4][4], const float b[4][4], float out[4][4]) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[i][k] * b[k][j];
      out[i][j] = sum;
    }
}

void ComposeScalarReference(benchmark::State& state) {
  const std::vector<Rect> boxes = DemoBoxes();
  const Matrix viewProj = DemoViewProj();
  Buffer dst = Destination();
  for (auto _ : state) {
    InstanceData* out = reinterpret_cast<InstanceData*>(dst.get());
    for (const Rect& r : boxes) {
      const Matrix rot = MatrixRotationRollPitchYaw(r.Rot.x, r.Rot.y, r.Rot.z);
      float s[4][4] = {
          {r.Scale.x, 0, 0, 0}, {0, r.Scale.y, 0, 0}, {0, 0, r.Scale.z, 0}, {0, 0, 0, 1}};
      float t[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {r.Pos.x, r.Pos.y, r.Pos.z, 1}};
      float sr[4][4], srt[4][4], m[4][4];
      Multiply(s, reinterpret_cast<const float(*)[4]>(&rot), sr);
      Multiply(sr, t, srt);
      Multiply(srt, reinterpret_cast<const float(*)[4]>(&viewProj), m);
      out->Color = r.Color;
      for (int i = 0; i < 4; ++i) out->Matrix[i] = {m[0][i], m[1][i], m[2][i], m[3][i]};
      ++out;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBoxes * sizeof(InstanceData));
}
BENCHMARK(ComposeScalarReference)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
