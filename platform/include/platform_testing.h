// Test-only window into the Linux platform layer: live objects by kind, injected failures,
// and read-back of GPU resources. The program itself never includes this header.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

struct ID3D11Resource;
struct ID3D11Device;

namespace platform_testing {

// Every COM object of the layer counts itself under one kind while it is alive.
enum class Kind {
  Device,
  DeviceContext,
  DXGIDevice,
  DXGIAdapter,
  DXGIFactory,
  SwapChain,
  Buffer,
  Texture2D,
  RenderTargetView,
  DepthStencilView,
  ShaderResourceView,
  BlendState,
  DepthStencilState,
  RasterizerState,
  SamplerState,
  VertexShader,
  GeometryShader,
  PixelShader,
  InputLayout,
  Blob,
  DirectInput,
  DirectInputDevice,
  Count
};

// The calls that can be made to fail.
enum class Call {
  D3D11CreateDevice,
  QueryInterface,  // IUnknown::QueryInterface on any object of the layer
  GetAdapter,
  GetParent,
  CreateSwapChain,
  GetBuffer,
  CreateTexture2D,
  CreateBuffer,
  CreateRenderTargetView,
  CreateDepthStencilView,
  CreateShaderResourceView,
  CreateBlendState,
  CreateDepthStencilState,
  CreateRasterizerState,
  CreateSamplerState,
  CreateVertexShader,
  CreateGeometryShader,
  CreatePixelShader,
  CreateInputLayout,
  Map,
  Present,
  D3DCompileFromFile,
  DirectInput8Create,
  DICreateDevice,
  DISetDataFormat,
  DISetCooperativeLevel,
  DIAcquire,
  Count
};

const char* KindName(Kind kind);
const char* CallName(Call call);

int LiveObjects(Kind kind);
int LiveObjectsTotal();

// After `skip` further calls of `call` have gone through, the next `count` calls return `hr`.
// A failing hr makes the call fail as the platform does (null outputs, nothing created); a
// success code other than S_OK lets the call do its work and then return that code.
void FailCall(Call call, int skip = 0, int count = 1, HRESULT hr = E_FAIL);
// How many injected results of `call` are still waiting to fire.
int PendingFailures(Call call);
void ClearFailures();

// Copies subresource `subresource` of a texture (tightly packed rows, top row first) or the
// whole of a buffer into `out`. Returns false when the resource cannot be read.
bool ReadBack(ID3D11Resource* resource, unsigned subresource, std::vector<unsigned char>* out);

// Makes GetAsyncKeyState report the virtual key `vk` down (held) or as the keyboard has it
// (not held), independent of the window's keyboard focus, which tests sharing a display
// cannot keep. The key sends no messages.
void HoldKey(int vk, bool held);

// Every DefWindowProcA call of this thread since the last take, oldest first (time and pt 0);
// the record is cleared. Shows what a window procedure left to the default handling.
std::vector<MSG> TakeDefWindowProcCalls();

}  // namespace platform_testing
