#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "render/Render.h"
#include "tests/unit/FakeContext.h"

namespace {

const UINT kCubeVertices = 36;

// A Render wired by hand to fakes: the pipeline objects Draw binds, a loaded slot 0 and the
// demo's camera. The fakes are declared first so that they outlive the Render.
class DrawTest : public testing::Test {
 protected:
  void SetUp() override {
    render.ctx = &ctx;
    render.IL = &layout;
    render.VS = &vertexShader;
    render.GS = &geometryShader;
    render.PS = &pixelShader;
    render.VInstBuf = &instances;
    render.RS[0] = &solid;
    render.RS[1] = &wireframe;
    render.Meshes[0].VB = &cube;
    render.Meshes[0].Count = kCubeVertices;
    render.Meshes[0].Stride = 32;
    render.SetProjection(1.0466666f, 1.28f, 0.1f, 2560.0f);
    render.SetView(1.9f, 0.88f, -1.3f, 0, 0, 0, 0, 1, 0);
  }

  // Record i has the colour (i, 0, 0, 1), so an instance names the record it came from. A
  // few rotations and scales keep the whole composition in play.
  void Append(int count) {
    for (int i = 0; i < count; ++i) {
      const float turn = static_cast<float>(i % 3) * 0.5f;
      render.PushRect(0.22f * (i % 137), 0.01f * (i % 11), 0.22f * (i / 137), 0.1f, 0.2f, 0.1f,
                      turn, -turn, 0, static_cast<float>(i), 0, 0, 1);
    }
  }

  // What Draw should write for the whole batch, composed before it runs.
  std::vector<InstanceData> ExpectedInstances() const {
    std::vector<InstanceData> out(render.vRectBatch.size());
    ComposeInstances(render.vRectBatch.data(), static_cast<UINT>(out.size()),
                     MatrixMultiply(render.View, render.Proj), out.data());
    return out;
  }

  // What every DrawInstanced must find bound: the cube in slot 0 with
  // its stride, the instance buffer in slot 1 with stride 80, a triangle list through the
  // scene's layout, no index buffer, the solid rasterizer state and the three scene shaders.
  BoundState SceneBindings() const {
    BoundState b;
    b.vertexBuffers[0] = {&cube, 32, 0};
    b.vertexBuffers[1] = {&instances, 80, 0};
    b.topology = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
    b.layout = &layout;
    b.indexBuffer = nullptr;
    b.rasterizer = &solid;
    b.vs = &vertexShader;
    b.gs = &geometryShader;
    b.ps = &pixelShader;
    b.classInstances = 0;
    return b;
  }

  // The calls that move the instance data, in order: maps, unmaps and draws.
  std::vector<ContextCall> DataCalls() const {
    std::vector<ContextCall> out;
    for (const ContextCall& c : ctx.calls)
      if (c.name == "Map" || c.name == "Unmap" || c.name == "DrawInstanced") out.push_back(c);
    return out;
  }

  void ExpectSceneBoundAtEveryDraw() const {
    for (size_t i = 0; i < ctx.boundAtDraw.size(); ++i)
      EXPECT_EQ(ctx.boundAtDraw[i], SceneBindings()) << "at draw " << i;
  }

  ContextCall MapCall() const { return {"Map", {Arg(&instances), 0, D3D11_MAP_WRITE_DISCARD, 0}}; }
  ContextCall UnmapCall() const { return {"Unmap", {Arg(&instances), 0}}; }
  static ContextCall DrawCall(UINT instances) {
    return {"DrawInstanced", {kCubeVertices, instances, 0, 0}};
  }

  // Runs Draw(mesh) and returns what it printed.
  std::string DrawAndCapture(int mesh) {
    testing::internal::CaptureStdout();
    render.Draw(mesh);
    return testing::internal::GetCapturedStdout();
  }

  static bool SameInstances(const std::vector<InstanceData>& drawn, const InstanceData* expected) {
    return std::memcmp(drawn.data(), expected, drawn.size() * sizeof(InstanceData)) == 0;
  }

  FakeContext ctx;
  FakeInputLayout layout;
  FakeVertexShader vertexShader;
  FakeGeometryShader geometryShader;
  FakePixelShader pixelShader;
  FakeBuffer instances;
  FakeBuffer cube;
  FakeRasterizerState solid;
  FakeRasterizerState wireframe;
  Render render;
};

struct Chunking {
  int records;
  std::vector<UINT> chunks;
};

void PrintTo(const Chunking& c, std::ostream* os) {
  *os << c.records << " records";
}

class DrawChunkingTest : public DrawTest, public testing::WithParamInterface<Chunking> {};

// One map, unmap and instanced draw per chunk of at most 8192 records, after the bindings;
// each chunk holds its own records, composed with View x Proj.
TEST_P(DrawChunkingTest, DrawsEveryRecordInChunks) {
  const Chunking& c = GetParam();
  Append(c.records);
  const std::vector<InstanceData> expected = ExpectedInstances();
  const size_t capacity = render.vRectBatch.capacity();

  EXPECT_EQ(DrawAndCapture(0), "Debug : vRectBatch -> " + std::to_string(c.records) + "\n");

  std::vector<ContextCall> calls;
  for (UINT count : c.chunks) {
    calls.push_back(MapCall());
    calls.push_back(UnmapCall());
    calls.push_back(DrawCall(count));
  }
  EXPECT_EQ(DataCalls(), calls);
  ASSERT_EQ(ctx.boundAtDraw.size(), c.chunks.size());
  ExpectSceneBoundAtEveryDraw();
  ASSERT_EQ(ctx.drawn.size(), c.chunks.size());
  UINT start = 0;
  for (size_t n = 0; n < c.chunks.size(); ++n) {
    SCOPED_TRACE(testing::Message() << "chunk " << n);
    ASSERT_EQ(ctx.drawn[n].size(), c.chunks[n]);
    EXPECT_EQ(ctx.drawn[n][0].Color.x, static_cast<float>(start));
    EXPECT_TRUE(SameInstances(ctx.drawn[n], &expected[start]));
    start += c.chunks[n];
  }
  EXPECT_TRUE(render.vRectBatch.empty());
  EXPECT_EQ(render.vRectBatch.capacity(), capacity);
}

INSTANTIATE_TEST_SUITE_P(Batches, DrawChunkingTest,
                         testing::Values(Chunking{1, {1}}, Chunking{8192, {8192}},
                                         Chunking{8193, {8192, 1}},
                                         Chunking{18769, {8192, 8192, 2385}}),
                         [](const testing::TestParamInfo<Chunking>& info) {
                           return std::to_string(info.param.records);
                         });

// The second chunk's map fails: it is drawn all the same, from what the first chunk left in
// the buffer, and is not unmapped; the third chunk is written as usual.
TEST_F(DrawTest, FailedMapStillDrawsTheChunk) {
  Append(18769);
  const std::vector<InstanceData> expected = ExpectedInstances();
  ctx.failMap = 2;

  EXPECT_EQ(DrawAndCapture(0), "Debug : vRectBatch -> 18769\n");

  const std::vector<ContextCall> calls = {MapCall(),   UnmapCall(),    DrawCall(8192),
                                          MapCall(),   DrawCall(8192), MapCall(),
                                          UnmapCall(), DrawCall(2385)};
  EXPECT_EQ(DataCalls(), calls);
  ExpectSceneBoundAtEveryDraw();
  ASSERT_EQ(ctx.drawn.size(), 3u);
  EXPECT_TRUE(SameInstances(ctx.drawn[0], &expected[0]));
  EXPECT_TRUE(SameInstances(ctx.drawn[1], &expected[0]));
  EXPECT_TRUE(SameInstances(ctx.drawn[2], &expected[16384]));
  EXPECT_TRUE(render.vRectBatch.empty());
}

TEST_F(DrawTest, EmptyBatchDoesNothing) {
  for (int mesh : {0, 3}) {
    SCOPED_TRACE(testing::Message() << "mesh " << mesh);
    EXPECT_EQ(DrawAndCapture(mesh), "");
    EXPECT_TRUE(ctx.calls.empty());
  }
}

// Records appended after a Draw wait for the next one; a Draw with none left does nothing.
TEST_F(DrawTest, SecondDrawWithoutAppendsDoesNothing) {
  Append(5);
  EXPECT_EQ(DrawAndCapture(0), "Debug : vRectBatch -> 5\n");
  ctx.calls.clear();
  EXPECT_EQ(DrawAndCapture(0), "");
  EXPECT_TRUE(ctx.calls.empty());

  Append(3);
  EXPECT_EQ(DrawAndCapture(0), "Debug : vRectBatch -> 3\n");
  EXPECT_EQ(ctx.calls.back(), DrawCall(3));
}

struct EarlyReturn {
  const char* name;
  void (*breakRender)(Render*);
  int mesh;
  const char* printed;
};

void PrintTo(const EarlyReturn& e, std::ostream* os) {
  *os << e.name;
}

class DrawEarlyReturnTest : public DrawTest, public testing::WithParamInterface<EarlyReturn> {};

// Nothing is bound or drawn, only a missing mesh is reported, and the batch is dropped with
// its capacity kept so that frames without shaders do not pile up records.
TEST_P(DrawEarlyReturnTest, BindsNothingAndDropsTheBatch) {
  const EarlyReturn& e = GetParam();
  e.breakRender(&render);
  Append(100);
  const size_t capacity = render.vRectBatch.capacity();

  EXPECT_EQ(DrawAndCapture(e.mesh), e.printed);
  EXPECT_TRUE(ctx.calls.empty());
  EXPECT_TRUE(render.vRectBatch.empty());
  EXPECT_EQ(render.vRectBatch.capacity(), capacity);
}

void KeepAll(Render*) {}

INSTANTIATE_TEST_SUITE_P(
    Refusals, DrawEarlyReturnTest,
    testing::Values(
        EarlyReturn{"NoInputLayout", [](Render* r) { r->IL = nullptr; }, 0, ""},
        EarlyReturn{"NoVertexShader", [](Render* r) { r->VS = nullptr; }, 0, ""},
        EarlyReturn{"NoGeometryShader", [](Render* r) { r->GS = nullptr; }, 0, ""},
        EarlyReturn{"NoPixelShader", [](Render* r) { r->PS = nullptr; }, 0, ""},
        EarlyReturn{"NoShaderBeforeNoMesh", [](Render* r) { r->PS = nullptr; }, 3, ""},
        EarlyReturn{"UnloadedSlot", KeepAll, 3, "Render::Draw : Not load mesh index=3\n"},
        EarlyReturn{"IndexPastTheTable", KeepAll, 256, "Render::Draw : Not load mesh index=256\n"},
        EarlyReturn{"NegativeIndex", KeepAll, -1, "Render::Draw : Not load mesh index=-1\n"},
        EarlyReturn{"NoInstanceBuffer", [](Render* r) { r->VInstBuf = nullptr; }, 0, ""},
        EarlyReturn{"NoContext", [](Render* r) { r->ctx = nullptr; }, 0, ""}),
    [](const testing::TestParamInfo<EarlyReturn>& info) { return std::string(info.param.name); });

}  // namespace
