// CreateDXGIFactory, the factory (EnumAdapters, CreateSwapChain) and the adapter (GetParent,
// GetDesc).
#include "dxgi_factory.h"

#include <cstring>

#include "common/debug_layer.h"
#include "device_child.h"
#include "swap_chain.h"

namespace plat {

HRESULT DXGIFactory::QueryInterface(REFIID riid, void** out) {
  return QueryInterfaces<IDXGIFactory, IDXGIObject, IUnknown>(this, riid, out);
}

HRESULT DXGIFactory::GetParent(REFIID, void** out) {
  if (!out) return Refuse(E_INVALIDARG, "GetParent", "ppParent is null");
  *out = nullptr;
  return E_NOINTERFACE;  // a factory is the top of the tree
}

HRESULT DXGIFactory::EnumAdapters(UINT index, IDXGIAdapter** out) {
  if (!out) return Refuse(DXGI_ERROR_INVALID_CALL, "EnumAdapters", "ppAdapter is null");
  *out = nullptr;
  if (index != 0) return DXGI_ERROR_NOT_FOUND;  // the end of the list, not a refusal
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
  if (!out) return Refuse(E_INVALIDARG, "GetParent", "ppParent is null");
  *out = nullptr;
  return RunUnlessInjected(Call::GetParent, [&] { return factory->QueryInterface(riid, out); });
}

HRESULT DXGIAdapter::GetParent(REFIID riid, void** out) {
  return GetFactoryAsParent(factory_, riid, out);
}

HRESULT DXGIAdapter::GetDesc(DXGI_ADAPTER_DESC* desc) {
  if (!desc) return Refuse(E_INVALIDARG, "GetDesc", "pDesc is null");
  std::memset(desc, 0, sizeof *desc);
  const char kName[] = "OpenGL 4.5";
  for (size_t i = 0; i < sizeof kName; ++i) desc->Description[i] = kName[i];
  return S_OK;
}

}  // namespace plat

extern "C" HRESULT WINAPI CreateDXGIFactory(REFIID riid, void** out) {
  if (!out) return plat::Refuse(DXGI_ERROR_INVALID_CALL, "CreateDXGIFactory", "ppFactory is null");
  *out = nullptr;
  plat::DXGIFactory* factory = new plat::DXGIFactory();
  HRESULT hr = factory->QueryInterface(riid, out);
  factory->Release();
  return hr;
}
