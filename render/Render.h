// The renderer: owns the Direct3D 11 device, the swap chain and every resource, state, shader,
// mesh and queued box of the program. Each operation lives in the render/ file named for its
// job: set-up (Render.cpp), shaders, back-buffer pass, meshes, batch, camera.
#pragma once

#include <windows.h>
#include <d3d11.h>

#include <vector>

#include "math/Matrix.h"
#include "render/Records.h"
#include "render/SafeRelease.h"

// Compiles one entry point of an HLSL file and prints any compiler messages. `code` receives
// the compiled code or stays null; returns the compiler's result.
HRESULT CompileShaderFromFile(const WCHAR* file, const char* entry, const char* target,
                              ID3DBlob** code);

class Render {
 public:
  static const int kMeshSlots = 256;
  static const UINT kChunk = 8192;  // instances per map of VInstBuf

  // The back-buffer pass.
  ID3D11VertexShader* SwapVS = nullptr;
  ID3D11InputLayout* SwapIL = nullptr;
  ID3D11PixelShader* SwapPS = nullptr;
  ID3D11Buffer* SwapVB = nullptr;
  UINT SwapStride = 0;  // zero until InitBackSwap succeeds, so the pass draws nothing
  UINT SwapOffset = 0;
  UINT SwapCount = 0;

  std::vector<Rect> vRectBatch;

  // From here on one 16-byte aligned group: View and Proj are moved as whole 128-bit rows.
  int width = 0;
  int height = 0;
  HWND hwnd = nullptr;
  ID3D11Device* dev = nullptr;
  ID3D11DeviceContext* ctx = nullptr;
  IDXGISwapChain* chain = nullptr;
  ID3D11RenderTargetView* RTV = nullptr;
  ID3D11DepthStencilView* DSV = nullptr;
  ID3D11Texture2D* DTex = nullptr;
  ID3D11DepthStencilState* DSS = nullptr;
  ID3D11InputLayout* IL = nullptr;
  ID3D11VertexShader* VS = nullptr;
  ID3D11PixelShader* PS = nullptr;
  ID3D11GeometryShader* GS = nullptr;
  ID3D11BlendState* BS = nullptr;
  ID3D11SamplerState* SState = nullptr;
  ID3D11Buffer* VInstBuf = nullptr;
  ID3D11RasterizerState* RS[2] = {nullptr, nullptr};  // solid, wireframe
  Matrix View = MatrixIdentity();
  Matrix Proj = MatrixIdentity();
  Mesh Meshes[kMeshSlots];
  ID3D11Texture2D* BackTex = nullptr;
  ID3D11RenderTargetView* BackRTV = nullptr;
  ID3D11ShaderResourceView* BackSRV = nullptr;
  DXGI_SAMPLE_DESC MSAA = {0, 0};
  D3D11_VIEWPORT Viewport = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // set by Init

  Render() = default;
  ~Render();
  Render(const Render&) = delete;
  Render& operator=(const Render&) = delete;

  void Init(HWND hwnd, int width, int height);
  void DumpHandles();

  void ResetShader();

  void InitBackSwap();
  void DrawBackSwap();
  void Clear(const float color[4]);
  void Flip();
  void Present(UINT syncInterval);

  void CreateMesh(int index, const void* vertices, UINT count, UINT stride);
  void CreateCube();

  void AddRect(float px, float py, float pz, float rx, float ry, float rz, float sx, float sy,
               float sz, float r, float g, float b, float a);
  void PushRect(float px, float py, float pz, float sx, float sy, float sz, float rx, float ry,
                float rz, float r, float g, float b, float a);
  void Draw(int mesh);

  void SetProjection(float fovAngleY, float aspect, float nearZ, float farZ);
  void SetView(float eyeX, float eyeY, float eyeZ, float focusX, float focusY, float focusZ,
               float upX, float upY, float upZ);
};

// Writes one InstanceData per record: the colour and the transposed
// ((Scale x Rotation) x Translation) x viewProj. `out` is 16-byte aligned.
void ComposeInstances(const Rect* records, UINT count, const Matrix& viewProj, InstanceData* out);
