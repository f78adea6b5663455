// The DXGI factory and the one adapter it offers: the way from a device to a swap chain.
#pragma once

#include <dxgi.h>

#include "common/objects.h"

namespace plat {

class DXGIFactory final : public Object<IDXGIFactory, Kind::DXGIFactory> {
 public:
  DXGIFactory() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** out) override;
  HRESULT STDMETHODCALLTYPE EnumAdapters(UINT index, IDXGIAdapter** out) override;
  HRESULT STDMETHODCALLTYPE CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc,
                                            IDXGISwapChain** out) override;
};

// GetParent of the adapter and the swap chain, whose parent is the factory they hold.
HRESULT GetFactoryAsParent(DXGIFactory* factory, REFIID riid, void** out);

class DXGIAdapter final : public Object<IDXGIAdapter, Kind::DXGIAdapter> {
 public:
  // Holds `factory`; with null, a factory of its own.
  explicit DXGIAdapter(DXGIFactory* factory);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** out) override;
  HRESULT STDMETHODCALLTYPE GetDesc(DXGI_ADAPTER_DESC* desc) override;

 private:
  ~DXGIAdapter() override;
  DXGIFactory* factory_;
};

}  // namespace plat
