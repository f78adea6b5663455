// The four state objects: refusals, sharing of identical descriptions, and the normalised
// descriptions GetDesc reports.
#include <functional>

#include "d3d11_test.h"

namespace {

using States = D3D11Test;

D3D11_BLEND_DESC ProgramBlend() {
  D3D11_BLEND_DESC desc{};
  for (auto& t : desc.RenderTarget)
    t = {TRUE,
         D3D11_BLEND_SRC_ALPHA,
         D3D11_BLEND_INV_SRC_ALPHA,
         D3D11_BLEND_OP_ADD,
         D3D11_BLEND_ONE,
         D3D11_BLEND_ZERO,
         D3D11_BLEND_OP_ADD,
         D3D11_COLOR_WRITE_ENABLE_ALL};
  return desc;
}

D3D11_RASTERIZER_DESC SolidNoCull() {
  D3D11_RASTERIZER_DESC desc{};
  desc.FillMode = D3D11_FILL_SOLID;
  desc.CullMode = D3D11_CULL_NONE;
  desc.DepthClipEnable = TRUE;
  desc.MultisampleEnable = TRUE;
  return desc;
}

D3D11_SAMPLER_DESC LinearWrap() {
  D3D11_SAMPLER_DESC desc{};
  desc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
  desc.AddressU = desc.AddressV = desc.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
  desc.ComparisonFunc = D3D11_COMPARISON_NEVER;
  desc.MaxLOD = D3D11_FLOAT32_MAX;
  return desc;
}

TEST_F(States, RefuseNullAndOutOfRangeDescriptions) {
  D3D11_BLEND_DESC bad_op = ProgramBlend();
  bad_op.RenderTarget[0].BlendOp = static_cast<D3D11_BLEND_OP>(0);
  D3D11_BLEND_DESC colour_factor_for_alpha = ProgramBlend();
  colour_factor_for_alpha.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_SRC_COLOR;
  D3D11_DEPTH_STENCIL_DESC bad_func{};
  bad_func.DepthEnable = TRUE;
  bad_func.DepthFunc = static_cast<D3D11_COMPARISON_FUNC>(9);
  D3D11_RASTERIZER_DESC bad_fill = SolidNoCull();
  bad_fill.FillMode = static_cast<D3D11_FILL_MODE>(0);
  D3D11_RASTERIZER_DESC bad_cull = SolidNoCull();
  bad_cull.CullMode = static_cast<D3D11_CULL_MODE>(0);
  D3D11_SAMPLER_DESC bad_address = LinearWrap();
  bad_address.AddressV = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(0);
  D3D11_SAMPLER_DESC bad_filter = LinearWrap();
  bad_filter.Filter = static_cast<D3D11_FILTER>(0x2);

  using Create = std::function<HRESULT(void**)>;
  auto blend = [&](const D3D11_BLEND_DESC* d) -> Create {
    return [=](void** out) {
      return device_->CreateBlendState(d, reinterpret_cast<ID3D11BlendState**>(out));
    };
  };
  auto depth = [&](const D3D11_DEPTH_STENCIL_DESC* d) -> Create {
    return [=](void** out) {
      return device_->CreateDepthStencilState(d, reinterpret_cast<ID3D11DepthStencilState**>(out));
    };
  };
  auto raster = [&](const D3D11_RASTERIZER_DESC* d) -> Create {
    return [=](void** out) {
      return device_->CreateRasterizerState(d, reinterpret_cast<ID3D11RasterizerState**>(out));
    };
  };
  auto sampler = [&](const D3D11_SAMPLER_DESC* d) -> Create {
    return [=](void** out) {
      return device_->CreateSamplerState(d, reinterpret_cast<ID3D11SamplerState**>(out));
    };
  };
  const struct {
    const char* name;
    Create create;
  } cases[] = {
      {"null blend", blend(nullptr)},
      {"blend op 0", blend(&bad_op)},
      {"colour factor for alpha", blend(&colour_factor_for_alpha)},
      {"null depth-stencil", depth(nullptr)},
      {"depth func 9", depth(&bad_func)},
      {"null rasterizer", raster(nullptr)},
      {"fill mode 0", raster(&bad_fill)},
      {"cull mode 0", raster(&bad_cull)},
      {"null sampler", sampler(nullptr)},
      {"address mode 0", sampler(&bad_address)},
      {"filter 0x2", sampler(&bad_filter)},
  };
  int live = platform_testing::LiveObjectsTotal();
  for (const auto& c : cases) {
    void* out = reinterpret_cast<void*>(0xdeadbeef);
    EXPECT_EQ(c.create(&out), E_INVALIDARG) << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
  }
  EXPECT_EQ(platform_testing::LiveObjectsTotal(), live);
}

TEST_F(States, IdenticalDescriptionsShareOneObjectAndItsCount) {
  D3D11_RASTERIZER_DESC solid = SolidNoCull(), wire = SolidNoCull();
  wire.FillMode = D3D11_FILL_WIREFRAME;
  ID3D11RasterizerState *first = nullptr, *second = nullptr, *other = nullptr;
  ASSERT_EQ(device_->CreateRasterizerState(&solid, &first), S_OK);
  ASSERT_EQ(device_->CreateRasterizerState(&solid, &second), S_OK);
  ASSERT_EQ(device_->CreateRasterizerState(&wire, &other), S_OK);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
  EXPECT_EQ(platform_testing::LiveObjects(platform_testing::Kind::RasterizerState), 2);
  EXPECT_EQ(second->Release(), 1u);
  EXPECT_EQ(first->Release(), 0u);
  EXPECT_EQ(other->Release(), 0u);

  // Descriptions that differ only where the state ignores them are identical too.
  D3D11_DEPTH_STENCIL_DESC off_a{}, off_b{};
  off_b.DepthFunc = D3D11_COMPARISON_GREATER;
  off_b.StencilReadMask = 0x12;
  Com<ID3D11DepthStencilState> a, b;
  ASSERT_EQ(device_->CreateDepthStencilState(&off_a, a.Put()), S_OK);
  ASSERT_EQ(device_->CreateDepthStencilState(&off_b, b.Put()), S_OK);
  EXPECT_EQ(a.Get(), b.Get());

  // Once gone, a state is made anew.
  D3D11_SAMPLER_DESC linear = LinearWrap();
  Com<ID3D11SamplerState> s1, s2;
  ASSERT_EQ(device_->CreateSamplerState(&linear, s1.Put()), S_OK);
  s1.Reset();
  ASSERT_EQ(device_->CreateSamplerState(&linear, s2.Put()), S_OK);
  EXPECT_EQ(RefCount(s2.Get()), 1u);
}

TEST_F(States, BlendWithoutIndependentTargetsReportsTheFirstForAll) {
  D3D11_BLEND_DESC desc = ProgramBlend();
  for (int i = 1; i < 8; ++i) desc.RenderTarget[i].RenderTargetWriteMask = 0;  // ignored
  Com<ID3D11BlendState> state;
  ASSERT_EQ(device_->CreateBlendState(&desc, state.Put()), S_OK);
  D3D11_BLEND_DESC got;
  state->GetDesc(&got);
  for (const auto& t : got.RenderTarget) {
    EXPECT_TRUE(t.BlendEnable);
    EXPECT_EQ(t.SrcBlend, D3D11_BLEND_SRC_ALPHA);
    EXPECT_EQ(t.DestBlend, D3D11_BLEND_INV_SRC_ALPHA);
    EXPECT_EQ(t.SrcBlendAlpha, D3D11_BLEND_ONE);
    EXPECT_EQ(t.DestBlendAlpha, D3D11_BLEND_ZERO);
    EXPECT_EQ(t.RenderTargetWriteMask, D3D11_COLOR_WRITE_ENABLE_ALL);
  }
}

TEST_F(States, DisabledDepthAndStencilReportThePlatformsDefaults) {
  D3D11_DEPTH_STENCIL_DESC junk;
  std::memset(&junk, 0x5c, sizeof junk);
  junk.DepthEnable = FALSE;
  junk.StencilEnable = FALSE;
  Com<ID3D11DepthStencilState> state;
  ASSERT_EQ(device_->CreateDepthStencilState(&junk, state.Put()), S_OK);
  D3D11_DEPTH_STENCIL_DESC got;
  state->GetDesc(&got);
  EXPECT_EQ(got.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ALL);
  EXPECT_EQ(got.DepthFunc, D3D11_COMPARISON_LESS);
  EXPECT_EQ(got.StencilReadMask, 0xff);
  EXPECT_EQ(got.StencilWriteMask, 0xff);
  for (const D3D11_DEPTH_STENCILOP_DESC& face : {got.FrontFace, got.BackFace}) {
    EXPECT_EQ(face.StencilFailOp, D3D11_STENCIL_OP_KEEP);
    EXPECT_EQ(face.StencilDepthFailOp, D3D11_STENCIL_OP_KEEP);
    EXPECT_EQ(face.StencilPassOp, D3D11_STENCIL_OP_KEEP);
    EXPECT_EQ(face.StencilFunc, D3D11_COMPARISON_ALWAYS);
  }

  // Enabled, the program's description comes back as given.
  D3D11_DEPTH_STENCIL_DESC program = {TRUE,
                                      D3D11_DEPTH_WRITE_MASK_ALL,
                                      D3D11_COMPARISON_LESS,
                                      TRUE,
                                      0xff,
                                      0xff,
                                      {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_INCR,
                                       D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS},
                                      {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR,
                                       D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS}};
  ASSERT_EQ(device_->CreateDepthStencilState(&program, state.Put()), S_OK);
  state->GetDesc(&got);
  EXPECT_EQ(got.FrontFace.StencilDepthFailOp, D3D11_STENCIL_OP_INCR);
  EXPECT_EQ(got.BackFace.StencilDepthFailOp, D3D11_STENCIL_OP_DECR);
}

TEST_F(States, SamplerReportsOnlyWhatItsFilterAndAddressingUse) {
  D3D11_SAMPLER_DESC desc = LinearWrap();
  desc.MaxAnisotropy = 8;
  desc.ComparisonFunc = D3D11_COMPARISON_GREATER;
  desc.BorderColor[0] = desc.BorderColor[3] = 0.5f;
  Com<ID3D11SamplerState> state;
  ASSERT_EQ(device_->CreateSamplerState(&desc, state.Put()), S_OK);
  D3D11_SAMPLER_DESC got;
  state->GetDesc(&got);
  EXPECT_EQ(got.MaxAnisotropy, 0u);
  EXPECT_EQ(got.ComparisonFunc, D3D11_COMPARISON_NEVER);
  for (float c : got.BorderColor) EXPECT_EQ(c, 0.0f);
  EXPECT_EQ(got.MaxLOD, D3D11_FLOAT32_MAX);

  desc.Filter = D3D11_FILTER_ANISOTROPIC;
  desc.AddressU = D3D11_TEXTURE_ADDRESS_BORDER;
  ASSERT_EQ(device_->CreateSamplerState(&desc, state.Put()), S_OK);
  state->GetDesc(&got);
  EXPECT_EQ(got.MaxAnisotropy, 8u);
  EXPECT_EQ(got.BorderColor[0], 0.5f);
}

}  // namespace
