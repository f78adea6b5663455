// Implements plat::PumpSdlEvents: SDL's key and window events as Windows' key messages and
// system commands.
#include "win32/sdl_events.h"

#include <SDL.h>

#include "win32/key_codes.h"
#include "win32/message_queue.h"
#include "win32/window_records.h"

namespace {

// Bits of a key message's lParam above the repeat count.
constexpr LPARAM kExtendedBit = LPARAM{1} << 24;
constexpr LPARAM kAltDownBit = LPARAM{1} << 29;
constexpr LPARAM kPreviouslyDownBit = LPARAM{1} << 30;
constexpr LPARAM kReleasedBit = static_cast<LPARAM>(0x80000000u);

// Keys go to the window SDL names, else to the one with the keyboard focus.
plat::WindowRecord* KeyWindow(const SDL_KeyboardEvent& key) {
  if (plat::WindowRecord* window = plat::FindWindowRecordBySdlId(key.windowID)) return window;
  SDL_Window* focus = SDL_GetKeyboardFocus();
  return focus ? plat::FindWindowRecordBySdlId(SDL_GetWindowID(focus)) : nullptr;
}

bool IsAltKey(SDL_Scancode scancode) {
  return scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT;
}

// Windows makes system keys of F10 and of keys pressed with Alt but not Ctrl (AltGr is
// Ctrl+Alt and types characters).
bool IsSystemKey(const SDL_Keysym& keysym) {
  const bool alt = (keysym.mod & KMOD_ALT) != 0 || IsAltKey(keysym.scancode);
  return keysym.scancode == SDL_SCANCODE_F10 || (alt && (keysym.mod & KMOD_CTRL) == 0);
}

LPARAM KeyLParam(const SDL_KeyboardEvent& key, const plat::KeyCode& code, bool system) {
  LPARAM lparam = 1 | (LPARAM{code.scan} << 16);
  if (code.extended) lparam |= kExtendedBit;
  if (system && code.scancode != SDL_SCANCODE_F10) lparam |= kAltDownBit;
  if (key.state == SDL_RELEASED) lparam |= kPreviouslyDownBit | kReleasedBit;
  if (key.repeat) lparam |= kPreviouslyDownBit;
  return lparam;
}

void PostKeyMessage(const SDL_KeyboardEvent& key) {
  const plat::KeyCode* code = plat::KeyOfScancode(key.keysym.scancode);
  plat::WindowRecord* window = KeyWindow(key);
  if (!code || !window) return;
  const bool system = IsSystemKey(key.keysym);
  const bool down = key.state == SDL_PRESSED;
  const UINT message =
      system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  plat::PostToQueue(window->hwnd, message, code->vk, KeyLParam(key, *code, system));
}

// The window manager's close request is what the close box does on Windows.
void HandleWindowEvent(const SDL_WindowEvent& event) {
  if (event.event != SDL_WINDOWEVENT_CLOSE) return;
  if (plat::WindowRecord* window = plat::FindWindowRecordBySdlId(event.windowID))
    SendMessageA(window->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Events nobody reads are dropped so that SDL's queue never fills up and starts losing keys:
// the DirectInput layer reads no device state, so a controller's stream of axis events goes
// too. User events stay for whoever pushed them.
void DropUnreadEvents() { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_USEREVENT - 1); }

}  // namespace

namespace plat {

void PumpSdlEvents() {
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  SDL_PumpEvents();
  // One at a time: a window procedure called from here may itself make new events.
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_KEYUP) == 1) {
    if (event.type == SDL_WINDOWEVENT)
      HandleWindowEvent(event.window);
    else if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
      PostKeyMessage(event.key);
  }
  DropUnreadEvents();
}

}  // namespace plat
