// How every DirectInput entry point with an injectable failure runs its work.
#pragma once

#include "common/objects.h"

namespace plat {

// An injected failure returns before any work is done; an injected success code other than
// S_OK lets the work run and then stands in for its success.
template <class Work>
HRESULT RunUnlessInjected(Call call, Work&& work) {
  const HRESULT injected = InjectedResult(call);
  if (FAILED(injected)) return injected;
  const HRESULT hr = work();
  return SUCCEEDED(hr) && injected != S_OK ? injected : hr;
}

}  // namespace plat
