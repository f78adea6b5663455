// Render set-up: device, swap chain, depth buffer, viewport, instance buffer, fixed states and
// the off-screen colour texture; the handle report; teardown in reverse order of the fields.
#include "render/Render.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Pointers print as at least eight upper-case hex digits: exactly "%08X" on 32-bit.
uintptr_t Hex(const void* p) {
  return reinterpret_cast<uintptr_t>(p);
}

template <class T>
void Zero(T* desc) {
  std::memset(desc, 0, sizeof(T));
}

}  // namespace

Render::~Render() {
  SafeRelease(&BackSRV);
  SafeRelease(&BackRTV);
  SafeRelease(&BackTex);
  for (int i = kMeshSlots - 1; i >= 0; --i) SafeRelease(&Meshes[i].VB);
  SafeRelease(&RS[1]);
  SafeRelease(&RS[0]);
  SafeRelease(&VInstBuf);
  SafeRelease(&SState);
  SafeRelease(&BS);
  SafeRelease(&GS);
  SafeRelease(&PS);
  SafeRelease(&VS);
  SafeRelease(&IL);
  SafeRelease(&DSS);
  SafeRelease(&DTex);
  SafeRelease(&DSV);
  SafeRelease(&RTV);
  SafeRelease(&chain);
  SafeRelease(&ctx);
  SafeRelease(&dev);
  // vRectBatch frees its storage here, between the two groups, as a member would.
  std::vector<Rect>().swap(vRectBatch);
  SafeRelease(&SwapVB);
  SafeRelease(&SwapPS);
  SafeRelease(&SwapIL);
  SafeRelease(&SwapVS);
}

// Every step goes on when an earlier one failed, but none calls through a null handle: a
// missing object shows as 00000000 in the report.
void Render::Init(HWND hwnd, int width, int height) {
  this->hwnd = hwnd;
  this->width = width;
  this->height = height;

  D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                    &dev, nullptr, &ctx);
  MSAA.Count = 1;
  MSAA.Quality = 0;

  IDXGIDevice1* dxgi = nullptr;
  IDXGIAdapter* adapter = nullptr;
  IDXGIFactory* factory = nullptr;
  if (dev) dev->QueryInterface(__uuidof(IDXGIDevice1), reinterpret_cast<void**>(&dxgi));
  if (dxgi) dxgi->GetAdapter(&adapter);
  if (adapter) adapter->GetParent(__uuidof(IDXGIFactory), reinterpret_cast<void**>(&factory));

  DXGI_SWAP_CHAIN_DESC sd;
  Zero(&sd);
  sd.BufferDesc.Width = width;
  sd.BufferDesc.Height = height;
  sd.BufferDesc.RefreshRate.Numerator = 0;
  sd.BufferDesc.RefreshRate.Denominator = 1;
  sd.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
  sd.BufferDesc.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
  sd.BufferDesc.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
  sd.SampleDesc = MSAA;
  sd.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
  sd.BufferCount = 1;
  sd.OutputWindow = hwnd;
  sd.Windowed = TRUE;
  sd.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
  sd.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
  if (factory && dev) factory->CreateSwapChain(dev, &sd, &chain);

  printf("dxgi       :%08" PRIXPTR "\n", Hex(dxgi));
  printf("adapter    :%08" PRIXPTR "\n", Hex(adapter));
  printf("dxgiFactory:%08" PRIXPTR "\n", Hex(factory));

  ID3D11Texture2D* backBuffer = nullptr;
  if (chain) chain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&backBuffer));
  if (dev && backBuffer) dev->CreateRenderTargetView(backBuffer, nullptr, &RTV);

  D3D11_TEXTURE2D_DESC dd;
  Zero(&dd);
  dd.Width = width;
  dd.Height = height;
  dd.MipLevels = 1;
  dd.ArraySize = 1;
  dd.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
  dd.SampleDesc = MSAA;
  dd.Usage = D3D11_USAGE_DEFAULT;
  dd.BindFlags = D3D11_BIND_DEPTH_STENCIL;
  if (dev) dev->CreateTexture2D(&dd, nullptr, &DTex);
  if (dev && DTex) dev->CreateDepthStencilView(DTex, nullptr, &DSV);

  // Set once here for the whole run; nothing else sets a viewport.
  Viewport = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};
  if (ctx) ctx->RSSetViewports(1, &Viewport);

  D3D11_BUFFER_DESC bd;
  Zero(&bd);
  bd.ByteWidth = kChunk * sizeof(InstanceData);
  bd.Usage = D3D11_USAGE_DYNAMIC;
  bd.BindFlags = D3D11_BIND_VERTEX_BUFFER;
  bd.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
  if (dev) dev->CreateBuffer(&bd, nullptr, &VInstBuf);

  // BS, DSS and the wireframe RS[1] are made here and never bound anywhere: the frames run on
  // the platform's default blend and depth-stencil states and on RS[0]. Nothing is missing.
  D3D11_BLEND_DESC blend;
  Zero(&blend);
  blend.AlphaToCoverageEnable = FALSE;
  blend.IndependentBlendEnable = FALSE;
  for (D3D11_RENDER_TARGET_BLEND_DESC& rt : blend.RenderTarget) {
    rt.BlendEnable = TRUE;
    rt.SrcBlend = D3D11_BLEND_SRC_ALPHA;
    rt.DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
    rt.BlendOp = D3D11_BLEND_OP_ADD;
    rt.SrcBlendAlpha = D3D11_BLEND_ONE;
    rt.DestBlendAlpha = D3D11_BLEND_ZERO;
    rt.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    rt.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
  }
  if (dev) dev->CreateBlendState(&blend, &BS);

  D3D11_DEPTH_STENCIL_DESC ds;
  Zero(&ds);
  ds.DepthEnable = TRUE;
  ds.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
  ds.DepthFunc = D3D11_COMPARISON_LESS;
  ds.StencilEnable = TRUE;
  ds.StencilReadMask = 0xFF;
  ds.StencilWriteMask = 0xFF;
  ds.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_INCR, D3D11_STENCIL_OP_KEEP,
                  D3D11_COMPARISON_ALWAYS};
  ds.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR, D3D11_STENCIL_OP_KEEP,
                 D3D11_COMPARISON_ALWAYS};
  if (dev) dev->CreateDepthStencilState(&ds, &DSS);

  const D3D11_FILL_MODE fills[2] = {D3D11_FILL_SOLID, D3D11_FILL_WIREFRAME};
  for (int i = 0; i < 2; ++i) {
    D3D11_RASTERIZER_DESC rd;
    Zero(&rd);
    rd.FillMode = fills[i];
    rd.CullMode = D3D11_CULL_NONE;  // the cube's faces mix both windings
    rd.FrontCounterClockwise = FALSE;
    rd.DepthClipEnable = TRUE;
    rd.ScissorEnable = FALSE;
    rd.MultisampleEnable = TRUE;
    rd.AntialiasedLineEnable = FALSE;
    if (dev) dev->CreateRasterizerState(&rd, &RS[i]);
  }

  D3D11_SAMPLER_DESC sampler;
  Zero(&sampler);
  sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
  sampler.AddressU = D3D11_TEXTURE_ADDRESS_WRAP;
  sampler.AddressV = D3D11_TEXTURE_ADDRESS_WRAP;
  sampler.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
  sampler.ComparisonFunc = D3D11_COMPARISON_NEVER;
  sampler.MaxLOD = D3D11_FLOAT32_MAX;
  if (dev) dev->CreateSamplerState(&sampler, &SState);

  D3D11_TEXTURE2D_DESC bt;
  Zero(&bt);
  bt.Width = width;
  bt.Height = height;
  bt.MipLevels = MSAA.Count > 1 ? 1 : 0;  // 0: the whole chain down to 1x1
  bt.ArraySize = 1;
  bt.Format = DXGI_FORMAT_R32G32B32A32_FLOAT;
  bt.SampleDesc = MSAA;
  bt.Usage = D3D11_USAGE_DEFAULT;
  bt.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
  bt.MiscFlags = D3D11_RESOURCE_MISC_GENERATE_MIPS;
  if (dev) dev->CreateTexture2D(&bt, nullptr, &BackTex);
  if (dev && BackTex) {
    dev->CreateRenderTargetView(BackTex, nullptr, &BackRTV);
    dev->CreateShaderResourceView(BackTex, nullptr, &BackSRV);
  }

  ResetShader();
  InitBackSwap();
  CreateCube();
  DumpHandles();

  SafeRelease(&backBuffer);
  SafeRelease(&factory);
  SafeRelease(&adapter);
  SafeRelease(&dxgi);
}

void Render::DumpHandles() {
  printf("======================================================\n");
  printf("dev          = 0x%08" PRIXPTR "\n", Hex(dev));
  printf("ctx          = 0x%08" PRIXPTR "\n", Hex(ctx));
  printf("chain        = 0x%08" PRIXPTR "\n", Hex(chain));
  printf("RTV          = 0x%08" PRIXPTR "\n", Hex(RTV));
  printf("DTex         = 0x%08" PRIXPTR "\n", Hex(DTex));
  printf("DSS          = 0x%08" PRIXPTR "\n", Hex(DSS));
  printf("DSV          = 0x%08" PRIXPTR "\n", Hex(DSV));
  printf("IL           = 0x%08" PRIXPTR "\n", Hex(IL));
  printf("VS           = 0x%08" PRIXPTR "\n", Hex(VS));
  printf("PS           = 0x%08" PRIXPTR "\n", Hex(PS));
  printf("GS           = 0x%08" PRIXPTR "\n", Hex(GS));
  printf("BS           = 0x%08" PRIXPTR "\n", Hex(BS));
  printf("SState       = 0x%08" PRIXPTR "\n", Hex(SState));
  printf("VInstBuf     = 0x%08" PRIXPTR "\n", Hex(VInstBuf));
  printf("BackTex      = 0x%08" PRIXPTR "\n", Hex(BackTex));
  printf("BackRTV      = 0x%08" PRIXPTR "\n", Hex(BackRTV));
  printf("BackSRV      = 0x%08" PRIXPTR "\n", Hex(BackSRV));
  printf("MSAA.Count   = %d\n", static_cast<int>(MSAA.Count));
  printf("MSAA.Quality = %d\n", static_cast<int>(MSAA.Quality));
  printf("======================================================\n\n");
}
