// The renderer's set-up on the real platform layer: what it creates, what it prints, how it
// copes when any creation fails, and that teardown leaves nothing alive.
#include <gtest/gtest.h>
#include <platform_testing.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

#include "render/Render.h"
#include "support/startup_faults.h"
#include "support/transcript.h"
#include "system_fixture.h"

namespace {

TEST_F(SystemFixture, InitCreatesEveryObjectWithItsDescription) {
  Render render;
  Init(render);

  for (const void* handle :
       {(const void*)render.dev,      (const void*)render.ctx,     (const void*)render.chain,
        (const void*)render.RTV,      (const void*)render.DTex,    (const void*)render.DSV,
        (const void*)render.DSS,      (const void*)render.BS,      (const void*)render.SState,
        (const void*)render.VInstBuf, (const void*)render.RS[0],   (const void*)render.RS[1],
        (const void*)render.BackTex,  (const void*)render.BackRTV, (const void*)render.BackSRV,
        (const void*)render.VS,       (const void*)render.GS,      (const void*)render.PS,
        (const void*)render.IL,       (const void*)render.SwapVS,  (const void*)render.SwapIL,
        (const void*)render.SwapPS,   (const void*)render.SwapVB})
    EXPECT_NE(handle, nullptr);

  DXGI_SWAP_CHAIN_DESC sd;
  ASSERT_EQ(render.chain->GetDesc(&sd), S_OK);
  EXPECT_EQ(sd.BufferDesc.Width, 1024u);
  EXPECT_EQ(sd.BufferDesc.Height, 800u);
  EXPECT_EQ(sd.BufferDesc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
  EXPECT_EQ(sd.BufferCount, 1u);
  EXPECT_TRUE(sd.Windowed);

  D3D11_TEXTURE2D_DESC td;
  render.BackTex->GetDesc(&td);
  EXPECT_EQ(td.Width, 1024u);
  EXPECT_EQ(td.Height, 800u);
  EXPECT_EQ(td.MipLevels, 11u);
  EXPECT_EQ(td.Format, DXGI_FORMAT_R32G32B32A32_FLOAT);
  render.DTex->GetDesc(&td);
  EXPECT_EQ(td.Width, 1024u);
  EXPECT_EQ(td.Format, DXGI_FORMAT_D24_UNORM_S8_UINT);

  UINT count = 1;
  D3D11_VIEWPORT vp;
  render.ctx->RSGetViewports(&count, &vp);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(vp.TopLeftX, 0.0f);
  EXPECT_EQ(vp.TopLeftY, 0.0f);
  EXPECT_EQ(vp.Width, 1024.0f);
  EXPECT_EQ(vp.Height, 800.0f);
  EXPECT_EQ(vp.MinDepth, 0.0f);
  EXPECT_EQ(vp.MaxDepth, 1.0f);

  D3D11_BUFFER_DESC bd;
  render.VInstBuf->GetDesc(&bd);
  EXPECT_EQ(bd.ByteWidth, 655360u);
  EXPECT_EQ(bd.Usage, D3D11_USAGE_DYNAMIC);
  EXPECT_EQ(render.SwapStride, 32u);
  EXPECT_EQ(render.SwapOffset, 0u);
  EXPECT_EQ(render.SwapCount, 6u);

  // The cube in slot 0 and nothing anywhere else.
  ASSERT_NE(render.Meshes[0].VB, nullptr);
  render.Meshes[0].VB->GetDesc(&bd);
  EXPECT_EQ(bd.ByteWidth, 1152u);
  EXPECT_EQ(render.Meshes[0].Count, 36u);
  EXPECT_EQ(render.Meshes[0].Stride, 32u);
  // The table has 256 slots.
  EXPECT_EQ(sizeof(render.Meshes) / sizeof(render.Meshes[0]), 256u);
  for (int i = 1; i < 256; ++i) EXPECT_EQ(render.Meshes[i].VB, nullptr) << i;
}

TEST_F(SystemFixture, StartUpTranscriptHasTheDxgiLinesAndTwoEqualReports) {
  Render render;
  const std::string out = Init(render);

  const std::regex transcript(test_support::StartUpPattern(test_support::kAnyPointer));
  std::smatch m;
  ASSERT_TRUE(std::regex_match(out, m, transcript)) << out;
  EXPECT_EQ(m[1].str(), m[2].str());  // nothing the report shows changes in between
  EXPECT_EQ(m[1].str().find("0x00000000\n"), std::string::npos);
}

// The viewport belongs to the renderer: a second one, set up at another size, gets its own.
TEST_F(SystemFixture, EachRendererSetsTheViewportOfItsOwnSize) {
  const struct { int width, height; } sizes[] = {{1024, 800}, {512, 384}};
  for (const auto& size : sizes) {
    Render render;
    testing::internal::CaptureStdout();
    render.Init(TheWindow().hwnd, size.width, size.height);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(render.ctx, nullptr);
    UINT count = 1;
    D3D11_VIEWPORT vp;
    render.ctx->RSGetViewports(&count, &vp);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(vp.Width, float(size.width));
    EXPECT_EQ(vp.Height, float(size.height));
  }
}

TEST_F(SystemFixture, TeardownReleasesEverything) {
  const int before = platform_testing::LiveObjectsTotal();
  {
    Render render;
    Init(render);
    RunFrames(render, 3);
    EXPECT_GT(platform_testing::LiveObjectsTotal(), before);
  }
  EXPECT_EQ(platform_testing::LiveObjectsTotal(), before);
}

TEST(RenderConstruction, ConstructAndDestroyWithoutInitTouchesNothing) {
  const int before = platform_testing::LiveObjectsTotal();
  { Render render; }
  EXPECT_EQ(platform_testing::LiveObjectsTotal(), before);
}

// Each creation of the set-up failing in turn: the program keeps going, never calls through
// the missing handle, reports it as 00000000 and releases everything it did create.
class InitFailure : public SystemFixture,
                    public testing::WithParamInterface<test_support::StartUpFault> {};

TEST_P(InitFailure, KeepsRunningAndReportsTheNullHandle) {
  const test_support::StartUpFault& c = GetParam();
  const int before = platform_testing::LiveObjectsTotal();
  {
    Render render;
    platform_testing::FailCall(c.call, c.skip);
    const std::string out = Init(render);
    EXPECT_EQ(platform_testing::PendingFailures(c.call), 0) << "the failure never fired";
    platform_testing::ClearFailures();
    if (c.handle) {
      EXPECT_EQ(c.handle(render), nullptr);
    }
    if (*c.label) {
      const std::string line =
          c.label + std::string(13 - std::strlen(c.label), ' ') + "= 0x00000000\n";
      EXPECT_NE(out.find(line), std::string::npos) << out;
    }
    RunFrames(render, 3);
  }
  EXPECT_EQ(platform_testing::LiveObjectsTotal(), before);
}

INSTANTIATE_TEST_SUITE_P(EachCreation, InitFailure,
                         testing::ValuesIn(test_support::StartUpFaults()),
                         [](const testing::TestParamInfo<test_support::StartUpFault>& info) {
                           return std::string(platform_testing::CallName(info.param.call)) + "_" +
                                  std::to_string(info.param.skip);
                         });

}  // namespace
