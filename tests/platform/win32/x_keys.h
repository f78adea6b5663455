// Key presses delivered by the X server to one SDL window alone, for the tests.
#pragma once

struct SDL_Window;

namespace win32_test {

// Sends a key press or release (keysym named as X names it, "Escape", "Shift_L") to the
// window with XSendEvent, so that no other client on the display can receive it, and waits
// until the X server has handled the request. False when that cannot be done.
bool SendXKey(SDL_Window* window, const char* keysym, bool press);

}  // namespace win32_test
