// DirectInput8Create: the argument checks of the platform, then a new DirectInput object.
#include <dinput.h>

#include "dinput/direct_input.h"
#include "common/objects.h"

namespace {

// Turns the caller's request into one DirectInput object, refusing bad arguments before SDL is
// started.
constexpr DWORD kVersion = 0x0800;

// Only the DirectInput 8 interface of this build is handed out.
HRESULT CheckCreateArguments(HINSTANCE hinst, DWORD version, REFIID riid, LPUNKNOWN outer) {
  if (riid != __uuidof(IUnknown) && riid != IID_IDirectInput8A) return DIERR_NOINTERFACE;
  if (outer) return DIERR_NOAGGREGATION;
  if (!hinst) return DIERR_INVALIDPARAM;
  if (version == 0) return DIERR_NOTINITIALIZED;
  // Zero was caught above, so this sees real versions: 0x0700 is refused here as too old, 0x0900
  // on the next line as too new.
  if (version < kVersion) return DIERR_BETADIRECTINPUTVERSION;
  if (version > kVersion) return DIERR_OLDDIRECTINPUTVERSION;
  return DI_OK;
}

}  // namespace

extern "C" HRESULT WINAPI DirectInput8Create(HINSTANCE hinst, DWORD dwVersion, REFIID riidltf,
                                             LPVOID* ppvOut, LPUNKNOWN punkOuter) {
  // Tested outside the wrapper because the result is cleared before it runs, which leaves null
  // behind even when a failure is injected.
  if (!ppvOut) return E_POINTER;
  *ppvOut = nullptr;
  return plat::RunUnlessInjected(plat::Call::DirectInput8Create, [&] {
    const HRESULT checked = CheckCreateArguments(hinst, dwVersion, riidltf, punkOuter);
    if (FAILED(checked)) return checked;
    plat::DirectInput* di = nullptr;
    const HRESULT created = plat::DirectInput::Create(&di);
    *ppvOut = static_cast<IDirectInput8A*>(di);
    return created;
  });
}
