// IDXGIFactory::CreateSwapChain for a window, the back buffer GetBuffer hands out, and
// Present copying it to the window.
#include "d3d11_test.h"

namespace {

using platform_testing::LiveObjectsTotal;

class SwapChain : public D3D11Test {
 protected:
  static constexpr int kWidth = 64, kHeight = 48;

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  void SetUp() override {
    D3D11Test::SetUp();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassExA(&wc), 0);
    // A popup has no frame, so its client area is the size asked for.
    window_ = CreateWindowExA(0, kClass, "swap chain test", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                              kHeight, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    Com<IDXGIDevice1> dxgi;
    ASSERT_EQ(device_->QueryInterface(__uuidof(IDXGIDevice1), dxgi.PutVoid()), S_OK);
    Com<IDXGIAdapter> adapter;
    ASSERT_EQ(dxgi->GetAdapter(adapter.Put()), S_OK);
    ASSERT_EQ(adapter->GetParent(__uuidof(IDXGIFactory), factory_.PutVoid()), S_OK);
  }

  void TearDown() override {
    factory_.Reset();
    D3D11Test::TearDown();
    if (window_) DestroyWindow(window_);
    UnregisterClassA(kClass, GetModuleHandleA(nullptr));
  }

  HWND Window() const { return window_; }

  // The program's description of its swap chain.
  DXGI_SWAP_CHAIN_DESC ProgramDesc() const {
    DXGI_SWAP_CHAIN_DESC desc{};
    desc.BufferDesc.Width = kWidth;
    desc.BufferDesc.Height = kHeight;
    desc.BufferDesc.RefreshRate = {0, 1};
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.OutputWindow = Window();
    desc.Windowed = TRUE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    return desc;
  }

  // What Present drew into the window, bottom row first as GL reads it. GL leaves the back
  // buffer undefined after a swap, but Mesa's software drivers keep it, and its front
  // buffer cannot be read back under Xvfb.
  std::vector<uint32_t> WindowPixels() {
    std::vector<uint32_t> pixels(kWidth * kHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  static constexpr const char* kClass = "boxfield-swap-chain-test";
  HWND window_ = nullptr;
  Com<IDXGIFactory> factory_;
};

TEST_F(SwapChain, IsMadeForTheWindowAndReportsItsDescription) {
  DXGI_SWAP_CHAIN_DESC desc = ProgramDesc();
  Com<IDXGISwapChain> chain;
  ASSERT_EQ(factory_->CreateSwapChain(device_.Get(), &desc, chain.Put()), S_OK);
  DXGI_SWAP_CHAIN_DESC got;
  ASSERT_EQ(chain->GetDesc(&got), S_OK);
  EXPECT_EQ(got.BufferDesc.Width, static_cast<UINT>(kWidth));
  EXPECT_EQ(got.BufferDesc.Height, static_cast<UINT>(kHeight));
  EXPECT_EQ(got.BufferDesc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
  EXPECT_EQ(got.BufferCount, 1u);
  EXPECT_EQ(got.OutputWindow, Window());
  EXPECT_TRUE(got.Windowed);
  EXPECT_EQ(got.SwapEffect, DXGI_SWAP_EFFECT_DISCARD);
  EXPECT_EQ(got.Flags, static_cast<UINT>(DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH));
  Com<IDXGIFactory> parent;
  ASSERT_EQ(chain->GetParent(__uuidof(IDXGIFactory), parent.PutVoid()), S_OK);
  EXPECT_EQ(parent.Get(), factory_.Get());
  Com<ID3D11Device> device;
  ASSERT_EQ(chain->GetDevice(__uuidof(ID3D11Device), device.PutVoid()), S_OK);
  EXPECT_EQ(device.Get(), device_.Get());
}

TEST_F(SwapChain, RefusesDescriptionsItCannotPresent) {
  const struct {
    const char* name;
    void (*change)(DXGI_SWAP_CHAIN_DESC&);
    HRESULT expected;
  } cases[] = {
      {"no window", [](DXGI_SWAP_CHAIN_DESC& d) { d.OutputWindow = nullptr; },
       DXGI_ERROR_INVALID_CALL},
      {"a handle that is no window",
       [](DXGI_SWAP_CHAIN_DESC& d) { d.OutputWindow = reinterpret_cast<HWND>(0x1234); },
       DXGI_ERROR_INVALID_CALL},
      {"typeless format",
       [](DXGI_SWAP_CHAIN_DESC& d) { d.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_TYPELESS; },
       E_INVALIDARG},
      {"float format",
       [](DXGI_SWAP_CHAIN_DESC& d) { d.BufferDesc.Format = DXGI_FORMAT_R32G32B32A32_FLOAT; },
       E_INVALIDARG},
      {"no buffers", [](DXGI_SWAP_CHAIN_DESC& d) { d.BufferCount = 0; }, DXGI_ERROR_INVALID_CALL},
      {"multisampled", [](DXGI_SWAP_CHAIN_DESC& d) { d.SampleDesc.Count = 4; }, E_INVALIDARG},
  };
  int live = LiveObjectsTotal();
  for (const auto& c : cases) {
    DXGI_SWAP_CHAIN_DESC desc = ProgramDesc();
    c.change(desc);
    auto* chain = reinterpret_cast<IDXGISwapChain*>(0xdeadbeef);
    EXPECT_EQ(factory_->CreateSwapChain(device_.Get(), &desc, &chain), c.expected) << c.name;
    EXPECT_EQ(chain, nullptr) << c.name;
    EXPECT_EQ(LiveObjectsTotal(), live) << c.name;
  }
  DXGI_SWAP_CHAIN_DESC desc = ProgramDesc();
  auto* chain = reinterpret_cast<IDXGISwapChain*>(0xdeadbeef);
  EXPECT_EQ(factory_->CreateSwapChain(nullptr, &desc, &chain), DXGI_ERROR_INVALID_CALL);
  EXPECT_EQ(chain, nullptr);
}

TEST_F(SwapChain, GetBufferCountsOutTheSameRenderableTexture) {
  DXGI_SWAP_CHAIN_DESC desc = ProgramDesc();
  Com<IDXGISwapChain> chain;
  ASSERT_EQ(factory_->CreateSwapChain(device_.Get(), &desc, chain.Put()), S_OK);
  Com<ID3D11Texture2D> first, second;
  ASSERT_EQ(chain->GetBuffer(0, __uuidof(ID3D11Texture2D), first.PutVoid()), S_OK);
  ASSERT_EQ(chain->GetBuffer(0, __uuidof(ID3D11Texture2D), second.PutVoid()), S_OK);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(RefCount(first.Get()), 2u);
  D3D11_TEXTURE2D_DESC tex;
  first->GetDesc(&tex);
  EXPECT_EQ(tex.Width, static_cast<UINT>(kWidth));
  EXPECT_EQ(tex.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
  EXPECT_TRUE(tex.BindFlags & D3D11_BIND_RENDER_TARGET);
  Com<ID3D11RenderTargetView> rtv;
  EXPECT_EQ(device_->CreateRenderTargetView(first.Get(), nullptr, rtv.Put()), S_OK);
  void* out = reinterpret_cast<void*>(0xdeadbeef);
  EXPECT_EQ(chain->GetBuffer(1, __uuidof(ID3D11Texture2D), &out), DXGI_ERROR_INVALID_CALL);
  EXPECT_EQ(out, nullptr);
  // The buffer outlives our references to it while the chain lives.
  first.Reset();
  second.Reset();
  rtv.Reset();
  EXPECT_EQ(platform_testing::LiveObjects(platform_testing::Kind::Texture2D), 1);
}

TEST_F(SwapChain, PresentShowsTheBackBufferInTheWindow) {
  DXGI_SWAP_CHAIN_DESC desc = ProgramDesc();
  Com<IDXGISwapChain> chain;
  ASSERT_EQ(factory_->CreateSwapChain(device_.Get(), &desc, chain.Put()), S_OK);
  Com<ID3D11Texture2D> buffer;
  ASSERT_EQ(chain->GetBuffer(0, __uuidof(ID3D11Texture2D), buffer.PutVoid()), S_OK);
  Com<ID3D11RenderTargetView> rtv;
  ASSERT_EQ(device_->CreateRenderTargetView(buffer.Get(), nullptr, rtv.Put()), S_OK);
  const float teal[4] = {0, 0.6f, 0.4f, 1};
  context_->ClearRenderTargetView(rtv.Get(), teal);
  EXPECT_EQ(ReadAs<uint32_t>(buffer.Get()), std::vector<uint32_t>(kWidth * kHeight, 0xff669900));
  ASSERT_EQ(chain->Present(1, 0), S_OK);
  EXPECT_EQ(WindowPixels(), std::vector<uint32_t>(kWidth * kHeight, 0xff669900));
  EXPECT_EQ(chain->Present(0, 1), E_INVALIDARG);
  EXPECT_EQ(chain->Present(5, 0), DXGI_ERROR_INVALID_CALL);
}

}  // namespace
