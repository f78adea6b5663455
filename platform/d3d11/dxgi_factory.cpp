// CreateDXGIFactory, the factory (EnumAdapters, CreateSwapChain) and the adapter (GetParent,
// GetDesc).
#include "dxgi_factory.h"

#include <cstring>

#include "device_child.h"
#include "swap_chain.h"

namespace plat {

HRESULT DXGIFactory::QueryInterface(REFIID riid, void** out) {
  return QueryInterfaces<IDXGIFactory, IDXGIObject, IUnknown>(this, riid, out);
}

HRESULT DXGIFactory::GetParent(REFIID, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  return E_NOINTERFACE;  // a factory is the top of the tree
}

HRESULT DXGIFactory::EnumAdapters(UINT index, IDXGIAdapter** out) {
  if (!out) return DXGI_ERROR_INVALID_CALL;
  *out = nullptr;
  if (index != 0) return DXGI_ERROR_NOT_FOUND;
  *out = new DXGIAdapter(this);
  return S_OK;
}

HRESULT DXGIFactory::CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc,
                                     IDXGISwapChain** out) {
  return DXGISwapChain::Create(this, device, desc, out);
}

DXGIAdapter::DXGIAdapter(DXGIFactory* factory) : factory_(factory) {
  if (factory_)
    factory_->AddRef();
  else
    factory_ = new DXGIFactory();
}

DXGIAdapter::~DXGIAdapter() {
  factory_->Release();
}

HRESULT DXGIAdapter::QueryInterface(REFIID riid, void** out) {
  return QueryInterfaces<IDXGIAdapter, IDXGIObject, IUnknown>(this, riid, out);
}

HRESULT GetFactoryAsParent(DXGIFactory* factory, REFIID riid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  HRESULT injected = InjectedResult(Call::GetParent);
  if (FAILED(injected)) return injected;
  HRESULT hr = factory->QueryInterface(riid, out);
  return FAILED(hr) ? hr : injected;
}

HRESULT DXGIAdapter::GetParent(REFIID riid, void** out) {
  return GetFactoryAsParent(factory_, riid, out);
}

HRESULT DXGIAdapter::GetDesc(DXGI_ADAPTER_DESC* desc) {
  if (!desc) return E_INVALIDARG;
  std::memset(desc, 0, sizeof *desc);
  const char kName[] = "OpenGL 4.5";
  for (size_t i = 0; i < sizeof kName; ++i) desc->Description[i] = kName[i];
  return S_OK;
}

}  // namespace plat

extern "C" HRESULT WINAPI CreateDXGIFactory(REFIID riid, void** out) {
  if (!out) return DXGI_ERROR_INVALID_CALL;
  *out = nullptr;
  plat::DXGIFactory* factory = new plat::DXGIFactory();
  HRESULT hr = factory->QueryInterface(riid, out);
  factory->Release();
  return hr;
}
