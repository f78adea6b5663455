// Implements the key table (SDL scan code to virtual key and keyboard scan code) and
// GetAsyncKeyState on SDL's keyboard state.
#include "win32/key_codes.h"

#include <platform_testing.h>

#include <set>

namespace {

// Sided virtual keys, not in the program's headers because only GetAsyncKeyState takes them.
constexpr BYTE kVkLShift = 0xA0, kVkRShift = 0xA1, kVkLControl = 0xA2, kVkRControl = 0xA3,
               kVkLMenu = 0xA4, kVkRMenu = 0xA5;

constexpr plat::KeyCode kKeys[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0, 0x01, false},
    {SDL_SCANCODE_F1, VK_F1, 0, 0x3B, false},
    {SDL_SCANCODE_F2, VK_F2, 0, 0x3C, false},
    {SDL_SCANCODE_F3, VK_F3, 0, 0x3D, false},
    {SDL_SCANCODE_F4, VK_F4, 0, 0x3E, false},
    {SDL_SCANCODE_F5, VK_F5, 0, 0x3F, false},
    {SDL_SCANCODE_F6, VK_F6, 0, 0x40, false},
    {SDL_SCANCODE_F7, VK_F7, 0, 0x41, false},
    {SDL_SCANCODE_F8, VK_F8, 0, 0x42, false},
    {SDL_SCANCODE_F9, VK_F9, 0, 0x43, false},
    {SDL_SCANCODE_F10, VK_F10, 0, 0x44, false},
    {SDL_SCANCODE_F11, VK_F11, 0, 0x57, false},
    {SDL_SCANCODE_F12, VK_F12, 0, 0x58, false},
    {SDL_SCANCODE_1, '1', 0, 0x02, false},
    {SDL_SCANCODE_2, '2', 0, 0x03, false},
    {SDL_SCANCODE_3, '3', 0, 0x04, false},
    {SDL_SCANCODE_4, '4', 0, 0x05, false},
    {SDL_SCANCODE_5, '5', 0, 0x06, false},
    {SDL_SCANCODE_6, '6', 0, 0x07, false},
    {SDL_SCANCODE_7, '7', 0, 0x08, false},
    {SDL_SCANCODE_8, '8', 0, 0x09, false},
    {SDL_SCANCODE_9, '9', 0, 0x0A, false},
    {SDL_SCANCODE_0, '0', 0, 0x0B, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0, 0x0F, false},
    {SDL_SCANCODE_Q, 'Q', 0, 0x10, false},
    {SDL_SCANCODE_W, 'W', 0, 0x11, false},
    {SDL_SCANCODE_E, 'E', 0, 0x12, false},
    {SDL_SCANCODE_R, 'R', 0, 0x13, false},
    {SDL_SCANCODE_T, 'T', 0, 0x14, false},
    {SDL_SCANCODE_Y, 'Y', 0, 0x15, false},
    {SDL_SCANCODE_U, 'U', 0, 0x16, false},
    {SDL_SCANCODE_I, 'I', 0, 0x17, false},
    {SDL_SCANCODE_O, 'O', 0, 0x18, false},
    {SDL_SCANCODE_P, 'P', 0, 0x19, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0, 0x1C, false},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, kVkLControl, 0x1D, false},
    {SDL_SCANCODE_A, 'A', 0, 0x1E, false},
    {SDL_SCANCODE_S, 'S', 0, 0x1F, false},
    {SDL_SCANCODE_D, 'D', 0, 0x20, false},
    {SDL_SCANCODE_F, 'F', 0, 0x21, false},
    {SDL_SCANCODE_G, 'G', 0, 0x22, false},
    {SDL_SCANCODE_H, 'H', 0, 0x23, false},
    {SDL_SCANCODE_J, 'J', 0, 0x24, false},
    {SDL_SCANCODE_K, 'K', 0, 0x25, false},
    {SDL_SCANCODE_L, 'L', 0, 0x26, false},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, kVkLShift, 0x2A, false},
    {SDL_SCANCODE_Z, 'Z', 0, 0x2C, false},
    {SDL_SCANCODE_X, 'X', 0, 0x2D, false},
    {SDL_SCANCODE_C, 'C', 0, 0x2E, false},
    {SDL_SCANCODE_V, 'V', 0, 0x2F, false},
    {SDL_SCANCODE_B, 'B', 0, 0x30, false},
    {SDL_SCANCODE_N, 'N', 0, 0x31, false},
    {SDL_SCANCODE_M, 'M', 0, 0x32, false},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, kVkRShift, 0x36, false},
    {SDL_SCANCODE_LALT, VK_MENU, kVkLMenu, 0x38, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0, 0x39, false},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, kVkRControl, 0x1D, true},
    {SDL_SCANCODE_RALT, VK_MENU, kVkRMenu, 0x38, true},
    {SDL_SCANCODE_UP, VK_UP, 0, 0x48, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0, 0x4B, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0, 0x4D, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0, 0x50, true},
};

}  // namespace

namespace plat {

const KeyCode* KeyOfScancode(SDL_Scancode scancode) {
  for (const KeyCode& key : kKeys)
    if (key.scancode == scancode) return &key;
  return nullptr;
}

}  // namespace plat

namespace {

// Keys a test holds through platform_testing::HoldKey.
std::set<int>& HeldByTest() {
  static std::set<int> held;
  return held;
}

}  // namespace

namespace platform_testing {

void HoldKey(int vk, bool held) {
  if (held)
    HeldByTest().insert(vk);
  else
    HeldByTest().erase(vk);
}

}  // namespace platform_testing

// Bit 15 only: the "pressed since the last call" bit is unreliable on Windows too.
extern "C" SHORT WINAPI GetAsyncKeyState(int vKey) {
  if (HeldByTest().count(vKey)) return static_cast<SHORT>(0x8000);
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
  SDL_PumpEvents();
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (const plat::KeyCode& key : kKeys) {
    const bool named = key.vk == vKey || (key.sided_vk != 0 && key.sided_vk == vKey);
    if (named && key.scancode < count && state[key.scancode]) return static_cast<SHORT>(0x8000);
  }
  return 0;
}
