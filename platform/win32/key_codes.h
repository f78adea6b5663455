// Windows' names for SDL's keys.
#pragma once

#include <windows.h>

#include <SDL.h>

namespace plat {

struct KeyCode {
  SDL_Scancode scancode;
  BYTE vk;        // the virtual key of key messages (VK_SHIFT for either shift key)
  BYTE sided_vk;  // VK_LSHIFT and the like, which GetAsyncKeyState also answers; 0 if none
  BYTE scan;      // the keyboard's scan code (set 1), bits 16-23 of a key message's lParam
  bool extended;  // an extended key: bit 24 of lParam
};

// Null for a key the layer has no virtual key for.
const KeyCode* KeyOfScancode(SDL_Scancode scancode);

}  // namespace plat
