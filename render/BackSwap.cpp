// The frame's two ends: Clear binds the off-screen target for the scene; the back-buffer pass
// copies it to the swap chain's buffer through swap.hlsl; Flip presents and reloads every
// shader while F5 is held.
#include <cstdio>

#include "render/Render.h"

namespace {

// Two clockwise triangles covering the target. The texture's x runs from 1 at the left edge
// to 0 at the right.
const Vertex kQuad[6] = {
    {{-1, 1, 0, 1}, {1, 0, 0, 1}}, {{1, 1, 0, 1}, {0, 0, 0, 1}},  {{-1, -1, 0, 1}, {1, 1, 0, 1}},
    {{1, 1, 0, 1}, {0, 0, 0, 1}},  {{1, -1, 0, 1}, {0, 1, 0, 1}}, {{-1, -1, 0, 1}, {1, 1, 0, 1}},
};

const D3D11_INPUT_ELEMENT_DESC kQuadLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

const WCHAR kSwapFile[] = L"swap.hlsl";
const char kSwapFileName[] = "swap.hlsl";

}  // namespace

void Render::InitBackSwap() {
  ID3DBlob* code = nullptr;
  CompileShaderFromFile(kSwapFile, "vs_main", "vs_5_0", &code);
  if (!code) {
    printf("ERROR %s : Not found file %s", "Render::InitBackSwap", kSwapFileName);
    return;
  }
  if (!dev) {
    SafeRelease(&code);
    return;
  }

  SafeRelease(&SwapVS);
  dev->CreateVertexShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &SwapVS);
  SafeRelease(&SwapIL);
  dev->CreateInputLayout(kQuadLayout, 2, code->GetBufferPointer(), code->GetBufferSize(), &SwapIL);

  SafeRelease(&code);
  code = nullptr;
  CompileShaderFromFile(kSwapFile, "ps_main", "ps_5_0", &code);
  if (code) {
    SafeRelease(&SwapPS);
    dev->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &SwapPS);
  } else {
    printf("ERROR Pixel Shader\n");
  }

  D3D11_BUFFER_DESC bd = {sizeof(kQuad), D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
  D3D11_SUBRESOURCE_DATA data = {kQuad, 0, 0};
  SafeRelease(&SwapVB);
  dev->CreateBuffer(&bd, &data, &SwapVB);
  SwapStride = sizeof(Vertex);
  SwapOffset = 0;
  SwapCount = 6;

  SafeRelease(&code);
}

void Render::DrawBackSwap() {
  if (!ctx) return;
  ctx->IASetVertexBuffers(0, 1, &SwapVB, &SwapStride, &SwapOffset);
  ctx->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  ctx->IASetInputLayout(SwapIL);
  ctx->IASetIndexBuffer(nullptr, DXGI_FORMAT_UNKNOWN, 0);
  ctx->OMSetRenderTargets(1, &RTV, nullptr);
  ctx->RSSetState(RS[0]);
  ctx->PSSetSamplers(0, 1, &SState);
  ctx->PSSetShaderResources(0, 1, &BackSRV);
  ctx->GenerateMips(BackSRV);  // the scene of this frame, down to 1x1
  ctx->PSSetShaderResources(1, 1, &BackSRV);
  ctx->VSSetShader(SwapVS, nullptr, 0);
  ctx->GSSetShader(nullptr, nullptr, 0);
  ctx->PSSetShader(SwapPS, nullptr, 0);
  ctx->Draw(SwapCount, 0);
}

void Render::Clear(const float color[4]) {
  if (!ctx) return;
  ctx->ClearDepthStencilView(DSV, D3D11_CLEAR_DEPTH, 1.0f, 0);
  ctx->ClearRenderTargetView(BackRTV, color);
  ctx->OMSetRenderTargets(1, &BackRTV, DSV);
}

void Render::Flip() {
  Present(1);
  // Held, not just pressed: every frame recompiles while the key is down.
  if (GetAsyncKeyState(VK_F5) & 0x8000) {
    ResetShader();
    InitBackSwap();
  }
}

void Render::Present(UINT syncInterval) {
  DrawBackSwap();
  if (chain) chain->Present(syncInterval, 0);
}
