// Injected failures: each call of the layer that can be made to fail returns the injected
// result with its output cleared and nothing created, and works again afterwards.
#include <functional>

#include "d3d11_test.h"

namespace {

using platform_testing::Call;
using platform_testing::FailCall;
using platform_testing::LiveObjectsTotal;
using platform_testing::PendingFailures;

using FaultInjection = D3D11Test;

struct FaultCase {
  Call call;
  // Makes the call into `out` and returns its result; whatever it hands out is released by
  // the caller through `out`.
  std::function<HRESULT(IUnknown** out)> run;
};

// The call refused once with its output cleared and nothing made, then made as asked.
void FailsOnceThenWorks(const FaultCase& c) {
  SCOPED_TRACE(platform_testing::CallName(c.call));
  int live = LiveObjectsTotal();
  FailCall(c.call, 0, 1, E_OUTOFMEMORY);
  IUnknown* out = reinterpret_cast<IUnknown*>(0xdeadbeef);
  EXPECT_EQ(c.run(&out), E_OUTOFMEMORY);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(LiveObjectsTotal(), live);
  EXPECT_EQ(PendingFailures(c.call), 0);
  ASSERT_EQ(c.run(&out), S_OK);
  ASSERT_NE(out, nullptr);
  out->Release();
}

TEST_F(FaultInjection, EachCallFailsOnceWithItsOutputClearedThenWorks) {
  Com<ID3D11Texture2D> texture = MakeTexture(16, 16, DXGI_FORMAT_R8G8B8A8_UNORM,
                                             D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE);
  Com<ID3D11Texture2D> depth =
      MakeTexture(16, 16, DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_BIND_DEPTH_STENCIL);
  Com<IDXGIDevice1> dxgi;
  ASSERT_EQ(device_->QueryInterface(__uuidof(IDXGIDevice1), dxgi.PutVoid()), S_OK);
  Com<IDXGIAdapter> adapter;
  ASSERT_EQ(dxgi->GetAdapter(adapter.Put()), S_OK);
  D3D11_TEXTURE2D_DESC tex_desc = TextureDesc(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, 0);
  tex_desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
  D3D11_BUFFER_DESC buf_desc = {64, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
  D3D11_BLEND_DESC blend{};
  blend.RenderTarget[0].RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
  D3D11_DEPTH_STENCIL_DESC ds{};
  D3D11_RASTERIZER_DESC rs{};
  rs.FillMode = D3D11_FILL_SOLID;
  rs.CullMode = D3D11_CULL_BACK;
  D3D11_SAMPLER_DESC ss{};
  ss.AddressU = ss.AddressV = ss.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;

  auto as = [](IUnknown** out) { return reinterpret_cast<void**>(out); };
  const FaultCase cases[] = {
      {Call::CreateTexture2D,
       [&](IUnknown** out) {
         return device_->CreateTexture2D(&tex_desc, nullptr,
                                         reinterpret_cast<ID3D11Texture2D**>(out));
       }},
      {Call::CreateBuffer,
       [&](IUnknown** out) {
         return device_->CreateBuffer(&buf_desc, nullptr, reinterpret_cast<ID3D11Buffer**>(out));
       }},
      {Call::CreateRenderTargetView,
       [&](IUnknown** out) {
         return device_->CreateRenderTargetView(texture.Get(), nullptr,
                                                reinterpret_cast<ID3D11RenderTargetView**>(out));
       }},
      {Call::CreateDepthStencilView,
       [&](IUnknown** out) {
         return device_->CreateDepthStencilView(depth.Get(), nullptr,
                                                reinterpret_cast<ID3D11DepthStencilView**>(out));
       }},
      {Call::CreateShaderResourceView,
       [&](IUnknown** out) {
         return device_->CreateShaderResourceView(
             texture.Get(), nullptr, reinterpret_cast<ID3D11ShaderResourceView**>(out));
       }},
      {Call::CreateBlendState,
       [&](IUnknown** out) {
         return device_->CreateBlendState(&blend, reinterpret_cast<ID3D11BlendState**>(out));
       }},
      {Call::CreateDepthStencilState,
       [&](IUnknown** out) {
         return device_->CreateDepthStencilState(&ds,
                                                 reinterpret_cast<ID3D11DepthStencilState**>(out));
       }},
      {Call::CreateRasterizerState,
       [&](IUnknown** out) {
         return device_->CreateRasterizerState(&rs, reinterpret_cast<ID3D11RasterizerState**>(out));
       }},
      {Call::CreateSamplerState,
       [&](IUnknown** out) {
         return device_->CreateSamplerState(&ss, reinterpret_cast<ID3D11SamplerState**>(out));
       }},
      {Call::QueryInterface,
       [&](IUnknown** out) { return texture->QueryInterface(__uuidof(ID3D11Resource), as(out)); }},
      {Call::GetAdapter,
       [&](IUnknown** out) { return dxgi->GetAdapter(reinterpret_cast<IDXGIAdapter**>(out)); }},
      {Call::GetParent,
       [&](IUnknown** out) { return adapter->GetParent(__uuidof(IDXGIFactory), as(out)); }},
      {Call::D3D11CreateDevice,
       [&](IUnknown** out) {
         return D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                  D3D11_SDK_VERSION, reinterpret_cast<ID3D11Device**>(out), nullptr,
                                  nullptr);
       }},
  };
  for (const FaultCase& c : cases) FailsOnceThenWorks(c);
}

TEST_F(FaultInjection, ShaderAndLayoutCreationFailWithNothingMade) {
  Com<ID3DBlob> vs = CompileFixture("colored.hlsl", "vs_main", "vs_5_0");
  Com<ID3DBlob> gs = CompileFixture("colored.hlsl", "gs_main", "gs_5_0");
  Com<ID3DBlob> ps = CompileFixture("colored.hlsl", "ps_main", "ps_5_0");
  ASSERT_TRUE(vs && gs && ps);
  const D3D11_INPUT_ELEMENT_DESC elements[] = {
      {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0}};
  const FaultCase cases[] = {
      {Call::CreateVertexShader,
       [&](IUnknown** out) {
         return device_->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr,
                                            reinterpret_cast<ID3D11VertexShader**>(out));
       }},
      {Call::CreateGeometryShader,
       [&](IUnknown** out) {
         return device_->CreateGeometryShader(gs->GetBufferPointer(), gs->GetBufferSize(), nullptr,
                                              reinterpret_cast<ID3D11GeometryShader**>(out));
       }},
      {Call::CreatePixelShader,
       [&](IUnknown** out) {
         return device_->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr,
                                           reinterpret_cast<ID3D11PixelShader**>(out));
       }},
      {Call::CreateInputLayout,
       [&](IUnknown** out) {
         return device_->CreateInputLayout(elements, 2, vs->GetBufferPointer(), vs->GetBufferSize(),
                                           reinterpret_cast<ID3D11InputLayout**>(out));
       }},
  };
  for (const FaultCase& c : cases) FailsOnceThenWorks(c);
}

TEST_F(FaultInjection, MapFailsWithNoPointerAndTheBufferUntouched) {
  const uint32_t before[4] = {1, 2, 3, 4};
  Com<ID3D11Buffer> buffer =
      MakeBuffer(16, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, before);
  FailCall(Call::Map, 1, 1, E_OUTOFMEMORY);  // the second map fails
  D3D11_MAPPED_SUBRESOURCE mapped{};
  ASSERT_EQ(context_->Map(buffer.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
  context_->Unmap(buffer.Get(), 0);
  EXPECT_EQ(context_->Map(buffer.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), E_OUTOFMEMORY);
  EXPECT_EQ(mapped.pData, nullptr);
  context_->Unmap(buffer.Get(), 0);  // not mapped: nothing happens
  EXPECT_EQ(ReadAs<uint32_t>(buffer.Get()), std::vector<uint32_t>(before, before + 4));
  EXPECT_EQ(context_->Map(buffer.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
  context_->Unmap(buffer.Get(), 0);
}

TEST_F(FaultInjection, AnInjectedSuccessCodeStillCreates) {
  D3D11_BUFFER_DESC desc = {64, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
  FailCall(Call::CreateBuffer, 0, 1, S_FALSE);
  Com<ID3D11Buffer> buffer;
  EXPECT_EQ(device_->CreateBuffer(&desc, nullptr, buffer.Put()), S_FALSE);
  EXPECT_TRUE(buffer);
}

}  // namespace
