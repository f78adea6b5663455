// Which cooperative levels a device accepts, and with which windows.
#include "dinput/cooperative_level.h"

#include "win32/sdl_window.h"

namespace plat {
namespace {

constexpr DWORD kAccess = DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE;
constexpr DWORD kFocus = DISCL_FOREGROUND | DISCL_BACKGROUND;
constexpr DWORD kKnown = kAccess | kFocus | DISCL_NOWINKEY;

// Exactly one flag of the pair.
bool OneOf(DWORD flags, DWORD pair) {
  const DWORD set = flags & pair;
  return set != 0 && set != pair;
}

}  // namespace

HRESULT CheckCooperativeLevel(HWND hwnd, DWORD flags, bool keyboard) {
  if ((flags & ~kKnown) || !OneOf(flags, kAccess) || !OneOf(flags, kFocus)) return E_INVALIDARG;
  const bool exclusive = flags & DISCL_EXCLUSIVE;
  const bool foreground = flags & DISCL_FOREGROUND;
  // Exclusive or foreground access is judged against a top-level window, so it needs one; a
  // child window is refused whatever the access.
  if (!hwnd && (exclusive || foreground)) return E_HANDLE;
  if (hwnd && IsChildWindow(hwnd)) return E_HANDLE;
  // The system keyboard cannot be taken exclusively while the window is in the background.
  if (keyboard && exclusive && !foreground) return E_NOTIMPL;
  // SDL has no way to keep the system from acting on the Windows logo key.
  if (flags & DISCL_NOWINKEY) return E_NOTIMPL;
  return S_OK;
}

}  // namespace plat
