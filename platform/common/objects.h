// Shared plumbing of the platform layer: the reference-counting base of every COM object,
// live-object accounting and injected failures (both read by platform_testing.h).
#pragma once

#include <platform_testing.h>
#include <windows.h>

#include "common/debug_layer.h"

namespace plat {

using platform_testing::Call;
using platform_testing::Kind;

void CountObject(Kind kind, int delta);

// Returns S_OK, or the injected result when a failure of `call` is due now. Entry points go
// through RunUnlessInjected, never here.
HRESULT InjectedResult(Call call);

// How every entry point with an injectable failure runs its work: an injected failure returns
// before any work is done; an injected success code other than S_OK lets the work run and
// then stands in for its success. The entry point clears its outputs before.
template <class Work>
HRESULT RunUnlessInjected(Call call, Work&& work) {
  const HRESULT injected = InjectedResult(call);
  if (FAILED(injected)) return injected;
  const HRESULT hr = work();
  return SUCCEEDED(hr) && injected != S_OK ? injected : hr;
}

// Reference counting shared by every object of the layer. `Interface` is the most derived
// interface the object implements; QueryInterface is left to the object (QueryInterfaces below).
template <class Interface, Kind kKind>
class Object : public Interface {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) LastReleased();
    return left;
  }
  ULONG RefCount() const { return refs_; }

 protected:
  Object() { CountObject(kKind, +1); }
  virtual ~Object() { CountObject(kKind, -1); }

  // Runs when the last counted reference goes. Objects that can outlive their counted
  // references (kept by a parent or by a pipeline binding) decide here what that means.
  virtual void LastReleased() { delete this; }

 private:
  ULONG refs_ = 1;
};

// Answers QueryInterface for `Interfaces` (each a base of Self along one line of
// inheritance), after the injected result of Call::QueryInterface.
template <class... Interfaces, class Self>
HRESULT QueryInterfaces(Self* self, REFIID riid, void** out) {
  if (!out) return Refuse(E_POINTER, "QueryInterface", "ppvObject is null");
  *out = nullptr;
  return RunUnlessInjected(Call::QueryInterface, [&] {
    void* found = nullptr;
    ((found = !found && riid == __uuidof(Interfaces) ? static_cast<Interfaces*>(self) : found),
     ...);
    if (!found) return E_NOINTERFACE;
    self->AddRef();
    *out = found;
    return S_OK;
  });
}

}  // namespace plat
