// Every platform call the renderer's set-up makes that can fail, in the order Init makes
// them, with what each failure leaves missing.
#pragma once

#include <platform_testing.h>

#include <ostream>
#include <vector>

#include "render/Render.h"

namespace test_support {

struct StartUpFault {
  platform_testing::Call call;
  int skip;  // how many earlier calls of the same kind succeed
  // The handle report's label for what the failure leaves null, or "" when it has no line.
  const char* label;
  // The handle the failure leaves null, or nullptr when it leaves none of its own.
  const void* (*handle)(const Render&);
};

#define BOXFIELD_HANDLE(field) [](const Render& r) -> const void* { return r.field; }

inline const std::vector<StartUpFault>& StartUpFaults() {
  using platform_testing::Call;
  static const std::vector<StartUpFault> faults = {
      {Call::D3D11CreateDevice, 0, "dev", BOXFIELD_HANDLE(dev)},
      {Call::QueryInterface, 0, "", nullptr},
      {Call::GetAdapter, 0, "", nullptr},
      {Call::GetParent, 0, "", nullptr},
      {Call::CreateSwapChain, 0, "chain", BOXFIELD_HANDLE(chain)},
      {Call::GetBuffer, 0, "RTV", BOXFIELD_HANDLE(RTV)},
      {Call::CreateRenderTargetView, 0, "RTV", BOXFIELD_HANDLE(RTV)},
      {Call::CreateTexture2D, 0, "DTex", BOXFIELD_HANDLE(DTex)},
      {Call::CreateDepthStencilView, 0, "DSV", BOXFIELD_HANDLE(DSV)},
      {Call::CreateBuffer, 0, "VInstBuf", BOXFIELD_HANDLE(VInstBuf)},
      {Call::CreateBlendState, 0, "BS", BOXFIELD_HANDLE(BS)},
      {Call::CreateDepthStencilState, 0, "DSS", BOXFIELD_HANDLE(DSS)},
      {Call::CreateRasterizerState, 0, "", BOXFIELD_HANDLE(RS[0])},
      {Call::CreateSamplerState, 0, "SState", BOXFIELD_HANDLE(SState)},
      {Call::CreateTexture2D, 1, "BackTex", BOXFIELD_HANDLE(BackTex)},
      {Call::CreateRenderTargetView, 1, "BackRTV", BOXFIELD_HANDLE(BackRTV)},
      {Call::CreateShaderResourceView, 0, "BackSRV", BOXFIELD_HANDLE(BackSRV)},
      {Call::D3DCompileFromFile, 0, "VS", BOXFIELD_HANDLE(VS)},
      {Call::CreateVertexShader, 0, "VS", BOXFIELD_HANDLE(VS)},
      {Call::CreateInputLayout, 0, "IL", BOXFIELD_HANDLE(IL)},
      {Call::CreateGeometryShader, 0, "GS", BOXFIELD_HANDLE(GS)},
      {Call::CreatePixelShader, 0, "PS", BOXFIELD_HANDLE(PS)},
      {Call::CreateVertexShader, 1, "", BOXFIELD_HANDLE(SwapVS)},
      {Call::CreateInputLayout, 1, "", BOXFIELD_HANDLE(SwapIL)},
      {Call::CreatePixelShader, 1, "", BOXFIELD_HANDLE(SwapPS)},
      {Call::CreateBuffer, 1, "", BOXFIELD_HANDLE(SwapVB)},
      {Call::CreateBuffer, 2, "", BOXFIELD_HANDLE(Meshes[0].VB)},
  };
  return faults;
}

#undef BOXFIELD_HANDLE

inline void PrintTo(const StartUpFault& f, std::ostream* os) {
  *os << platform_testing::CallName(f.call) << " #" << f.skip;
}

}  // namespace test_support
