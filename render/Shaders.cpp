// Shader loading: the one compile wrapper and the scene's vertex, geometry and pixel stages
// with their instanced input layout, compiled from shader.hlsl at start-up and on reload.
#include <d3dcompiler.h>

#include <cstdio>
#include <cstring>

#include "render/Render.h"

namespace {

const D3D11_INPUT_ELEMENT_DESC kSceneLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 0, D3D11_INPUT_PER_INSTANCE_DATA, 1},
    {"MATRIX", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 16, D3D11_INPUT_PER_INSTANCE_DATA, 1},
    {"MATRIX", 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 32, D3D11_INPUT_PER_INSTANCE_DATA, 1},
    {"MATRIX", 2, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 48, D3D11_INPUT_PER_INSTANCE_DATA, 1},
    {"MATRIX", 3, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 64, D3D11_INPUT_PER_INSTANCE_DATA, 1},
};

const WCHAR kSceneFile[] = L"shader.hlsl";
const char kSceneFileName[] = "shader.hlsl";

// The messages as one zero-terminated text, read no further than the blob's end: not every
// compiler puts a zero there.
void PrintMessages(ID3DBlob* messages) {
  const char* text = static_cast<const char*>(messages->GetBufferPointer());
  const size_t size = text ? messages->GetBufferSize() : 0;
  const void* zero = size ? std::memchr(text, 0, size) : nullptr;
  const size_t length = zero ? static_cast<const char*>(zero) - text : size;
  printf("ERROR : %.*s\n", static_cast<int>(length), text ? text : "");
}

}  // namespace

HRESULT CompileShaderFromFile(const WCHAR* file, const char* entry, const char* target,
                              ID3DBlob** code) {
  const UINT flags = D3DCOMPILE_OPTIMIZATION_LEVEL3 | D3DCOMPILE_ENABLE_STRICTNESS |
                     D3DCOMPILE_PREFER_FLOW_CONTROL;
  ID3DBlob* messages = nullptr;
  HRESULT hr = D3DCompileFromFile(file, nullptr, nullptr, entry, target, flags, 0, code, &messages);
  // Warnings of a successful compile come through here too.
  if (messages) PrintMessages(messages);
  SafeRelease(&messages);
  return hr;
}

void Render::ResetShader() {
  printf("[%s]\n", "Render::ResetShader");

  // Each stage is replaced only when its own compile succeeds; the old object is released
  // right before the new one is created into the same field. Without a device the stages
  // are still compiled, so the console shows the same messages.
  ID3DBlob* code = nullptr;
  CompileShaderFromFile(kSceneFile, "vs_main", "vs_5_0", &code);
  if (code && dev) {
    SafeRelease(&VS);
    dev->CreateVertexShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &VS);
    SafeRelease(&IL);
    dev->CreateInputLayout(kSceneLayout, 7, code->GetBufferPointer(), code->GetBufferSize(), &IL);
  } else if (!code) {
    printf("ERROR %s : Not found file %s", "Render::ResetShader", kSceneFileName);
  }

  SafeRelease(&code);
  code = nullptr;
  CompileShaderFromFile(kSceneFile, "gs_main", "gs_5_0", &code);
  if (code && dev) {
    SafeRelease(&GS);
    dev->CreateGeometryShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &GS);
  } else if (!code) {
    printf("ERROR %s : CreateGeometryShader", "Render::ResetShader");
  }

  SafeRelease(&code);
  code = nullptr;
  CompileShaderFromFile(kSceneFile, "ps_main", "ps_5_0", &code);
  if (code && dev) {
    SafeRelease(&PS);
    dev->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &PS);
  } else if (!code) {
    printf("ERROR %s : CreatePixelShader", "Render::ResetShader");
  }

  DumpHandles();
  SafeRelease(&code);
}
