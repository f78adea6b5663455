// What every object made by a device shares: QueryInterface over a list of interfaces, the
// reference to the device, GetDevice, and internal references.
//
// An internal reference (a view's hold on its resource, a pipeline binding) keeps the object
// alive without showing in its counted references, as the platform does. The device
// reference is held only while counted references exist, so that a device whose last
// counted reference goes can still tear down what its pipeline keeps alive.
#pragma once

#include <d3d11.h>

#include "common/objects.h"

namespace plat {

class D3D11Device;

// Defined in device.cpp, so that children need not see the whole device.
void AddDeviceRef(D3D11Device* device);
void ReleaseDeviceRef(D3D11Device* device);
ID3D11Device* DeviceInterface(D3D11Device* device);

template <class Interface, Kind kKind>
class DeviceChild : public Object<Interface, kKind> {
 public:
  ULONG STDMETHODCALLTYPE AddRef() override {
    ULONG refs = Object<Interface, kKind>::AddRef();
    if (refs == 1) AddDeviceRef(device_);  // back from internal references only
    return refs;
  }

  void STDMETHODCALLTYPE GetDevice(ID3D11Device** out) override {
    if (!out) return;
    AddDeviceRef(device_);
    *out = DeviceInterface(device_);
  }

  D3D11Device* device() const { return device_; }

  void AddInternalRef() { ++internal_refs_; }
  void ReleaseInternalRef() {
    if (--internal_refs_ == 0 && this->RefCount() == 0) delete this;
  }

 protected:
  explicit DeviceChild(D3D11Device* device) : device_(device) { AddDeviceRef(device_); }

 private:
  // The object is destroyed before its device reference goes, so its destructor can still
  // reach the device's GL context.
  void LastReleased() override {
    D3D11Device* device = device_;
    if (internal_refs_ == 0) delete this;
    ReleaseDeviceRef(device);
  }

  D3D11Device* device_;
  ULONG internal_refs_ = 0;
};

// A device child made from a description, which GetDesc hands back as it was resolved. The
// one shape of resources, views and states: `Bases` are the interfaces between `Interface`
// and ID3D11DeviceChild (ID3D11Resource, ID3D11View), which QueryInterface answers too.
template <class Interface, Kind kKind, class Desc, class... Bases>
class DescribedChild : public DeviceChild<Interface, kKind> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return QueryInterfaces<Interface, Bases..., ID3D11DeviceChild, IUnknown>(this, riid, out);
  }
  void STDMETHODCALLTYPE GetDesc(Desc* desc) override {
    if (desc) *desc = desc_;
  }
  const Desc& desc() const { return desc_; }

 protected:
  DescribedChild(D3D11Device* device, const Desc& desc)
      : DeviceChild<Interface, kKind>(device), desc_(desc) {}

 private:
  Desc desc_;
};

// Buffers and textures: described children that are resources of one dimension.
template <class Interface, Kind kKind, class Desc, D3D11_RESOURCE_DIMENSION kDimension>
class Resource : public DescribedChild<Interface, kKind, Desc, ID3D11Resource> {
 public:
  void STDMETHODCALLTYPE GetType(D3D11_RESOURCE_DIMENSION* dimension) override {
    if (dimension) *dimension = kDimension;
  }

 protected:
  using DescribedChild<Interface, kKind, Desc, ID3D11Resource>::DescribedChild;
};

// The shape of a Create call: the output cleared, the injected result, the checks, then the
// new object, or S_FALSE when a null output asks for validation only.
template <class Interface, class Check, class Make>
HRESULT CreateChecked(Call call, Interface** out, Check&& check, Make&& make) {
  if (out) *out = nullptr;
  return RunUnlessInjected(call, [&] {
    HRESULT hr = check();
    if (FAILED(hr)) return hr;
    if (!out) return S_FALSE;
    *out = make();
    return S_OK;
  });
}

// Takes an internal reference to `object` into `slot`, dropping the one held there.
template <class T>
void HoldInternal(T*& slot, T* object) {
  if (slot == object) return;
  if (object) object->AddInternalRef();
  T* old = slot;
  slot = object;
  if (old) old->ReleaseInternalRef();
}

}  // namespace plat
