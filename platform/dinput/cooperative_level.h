// The flag and window rules of IDirectInputDevice8A::SetCooperativeLevel.
#pragma once

#include <dinput.h>

namespace plat {

// S_OK when a device (the keyboard or a game controller) may take `flags` with `hwnd`,
// otherwise the platform's refusal.
HRESULT CheckCooperativeLevel(HWND hwnd, DWORD flags, bool keyboard);

}  // namespace plat
