// The renderer's set-up on the real platform layer: what it creates, what it prints, how it
// copes when any creation fails, and that teardown leaves nothing alive.
#include <gtest/gtest.h>
#include <platform_testing.h>

#include <cstdio>
#include <regex>
#include <string>

#include "render/Render.h"
#include "system_fixture.h"

namespace {

using platform_testing::Call;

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

  const std::string hex = "[0-9A-F]{8,16}";
  const std::string report =
      "======================================================\n"
      "dev          = 0x" +
      hex +
      "\n"
      "ctx          = 0x" +
      hex +
      "\n"
      "chain        = 0x" +
      hex +
      "\n"
      "RTV          = 0x" +
      hex +
      "\n"
      "DTex         = 0x" +
      hex +
      "\n"
      "DSS          = 0x" +
      hex +
      "\n"
      "DSV          = 0x" +
      hex +
      "\n"
      "IL           = 0x" +
      hex +
      "\n"
      "VS           = 0x" +
      hex +
      "\n"
      "PS           = 0x" +
      hex +
      "\n"
      "GS           = 0x" +
      hex +
      "\n"
      "BS           = 0x" +
      hex +
      "\n"
      "SState       = 0x" +
      hex +
      "\n"
      "VInstBuf     = 0x" +
      hex +
      "\n"
      "BackTex      = 0x" +
      hex +
      "\n"
      "BackRTV      = 0x" +
      hex +
      "\n"
      "BackSRV      = 0x" +
      hex +
      "\n"
      "MSAA.Count   = 1\n"
      "MSAA.Quality = 0\n"
      "======================================================\n\n";
  const std::regex transcript("dxgi       :" + hex + "\nadapter    :" + hex +
                              "\ndxgiFactory:" + hex + "\n\\[Render::ResetShader\\]\n(" + report +
                              ")(" + report + ")");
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
struct FailureCase {
  Call call;
  int skip;
  const char* label;  // the report line that must read null, or "" when it has none
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << platform_testing::CallName(c.call) << " #" << c.skip;
}

class InitFailure : public SystemFixture, public testing::WithParamInterface<FailureCase> {};

TEST_P(InitFailure, KeepsRunningAndReportsTheNullHandle) {
  const FailureCase& c = GetParam();
  const int before = platform_testing::LiveObjectsTotal();
  {
    Render render;
    platform_testing::FailCall(c.call, c.skip);
    const std::string out = Init(render);
    EXPECT_EQ(platform_testing::PendingFailures(c.call), 0) << "the failure never fired";
    platform_testing::ClearFailures();
    if (*c.label) {
      EXPECT_NE(out.find(std::string(c.label) + "0x00000000\n"), std::string::npos) << out;
    }
    RunFrames(render, 3);
  }
  EXPECT_EQ(platform_testing::LiveObjectsTotal(), before);
}

INSTANTIATE_TEST_SUITE_P(
    EachCreation, InitFailure,
    testing::Values(FailureCase{Call::D3D11CreateDevice, 0, "dev          = "},
                    FailureCase{Call::QueryInterface, 0, ""}, FailureCase{Call::GetAdapter, 0, ""},
                    FailureCase{Call::GetParent, 0, ""},
                    FailureCase{Call::CreateSwapChain, 0, "chain        = "},
                    FailureCase{Call::GetBuffer, 0, "RTV          = "},
                    FailureCase{Call::CreateRenderTargetView, 0, "RTV          = "},
                    FailureCase{Call::CreateTexture2D, 0, "DTex         = "},
                    FailureCase{Call::CreateDepthStencilView, 0, "DSV          = "},
                    FailureCase{Call::CreateBuffer, 0, "VInstBuf     = "},
                    FailureCase{Call::CreateBlendState, 0, "BS           = "},
                    FailureCase{Call::CreateDepthStencilState, 0, "DSS          = "},
                    FailureCase{Call::CreateRasterizerState, 0, ""},
                    FailureCase{Call::CreateSamplerState, 0, "SState       = "},
                    FailureCase{Call::CreateTexture2D, 1, "BackTex      = "},
                    FailureCase{Call::CreateRenderTargetView, 1, "BackRTV      = "},
                    FailureCase{Call::CreateShaderResourceView, 0, "BackSRV      = "},
                    FailureCase{Call::CreateVertexShader, 0, "VS           = "},
                    FailureCase{Call::CreateInputLayout, 0, "IL           = "},
                    FailureCase{Call::CreateGeometryShader, 0, "GS           = "},
                    FailureCase{Call::CreatePixelShader, 0, "PS           = "},
                    FailureCase{Call::CreateVertexShader, 1, ""},
                    FailureCase{Call::CreateBuffer, 1, ""},  // the pass's quad
                    FailureCase{Call::CreateBuffer, 2, ""},  // the cube
                    FailureCase{Call::D3DCompileFromFile, 0, "VS           = "}),
    [](const testing::TestParamInfo<FailureCase>& info) {
      return std::string(platform_testing::CallName(info.param.call)) + "_" +
             std::to_string(info.param.skip);
    });

}  // namespace
