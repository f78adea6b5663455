// Implements RegisterClassExA, UnregisterClassA and plat::FindWindowClass.
#include "win32/window_classes.h"

#include <strings.h>

#include <list>

#include "win32/last_error.h"
#include "win32/sdl_window.h"

namespace {

// Windows hands out class atoms from this range.
constexpr ATOM kFirstClassAtom = 0xC000;
constexpr UINT kSupportedClassStyles = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;

// A list keeps every record at its address while others come and go.
std::list<plat::WindowClass> g_classes;
ATOM g_next_atom = kFirstClassAtom;

bool IsAtom(LPCSTR name) {
  return reinterpret_cast<uintptr_t>(name) <= 0xFFFF;
}

bool Fail(DWORD error) {
  plat::SetLastErrorCode(error);
  return false;
}

bool ValidateClass(const WNDCLASSEXA* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !wc->lpfnWndProc)
    return Fail(ERROR_INVALID_PARAMETER);
  if (!wc->lpszClassName || IsAtom(wc->lpszClassName) || !*wc->lpszClassName)
    return Fail(ERROR_INVALID_PARAMETER);
  if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0) return Fail(ERROR_INVALID_PARAMETER);
  // Valid on Windows but meaningless here: refused rather than quietly dropped.
  if ((wc->style & ~kSupportedClassStyles) || wc->lpszMenuName) return Fail(ERROR_NOT_SUPPORTED);
  if (plat::FindWindowClass(wc->lpszClassName)) return Fail(ERROR_CLASS_ALREADY_EXISTS);
  return true;
}

}  // namespace

namespace plat {

WindowClass* FindWindowClass(LPCSTR name) {
  if (!name) return nullptr;
  for (WindowClass& wc : g_classes) {
    if (IsAtom(name) ? wc.atom == reinterpret_cast<uintptr_t>(name)
                     : strcasecmp(wc.name.c_str(), name) == 0)
      return &wc;
  }
  return nullptr;
}

}  // namespace plat

extern "C" ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx) {
  if (!plat::EnsureSdlVideo()) {
    plat::SetLastErrorCode(ERROR_NOT_SUPPORTED);
    return 0;
  }
  if (!ValidateClass(lpwcx)) return 0;
  if (g_next_atom == 0) {  // every atom handed out: the table is full
    plat::SetLastErrorCode(ERROR_NOT_SUPPORTED);
    return 0;
  }
  g_classes.push_back({g_next_atom++, lpwcx->lpszClassName, lpwcx->lpfnWndProc, 0});
  return g_classes.back().atom;
}

extern "C" BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
  plat::WindowClass* wc = plat::FindWindowClass(lpClassName);
  if (!wc) return Fail(ERROR_CLASS_DOES_NOT_EXIST);
  if (wc->windows > 0) return Fail(ERROR_CLASS_HAS_WINDOWS);
  g_classes.remove_if([wc](const plat::WindowClass& c) { return &c == wc; });
  return TRUE;
}
