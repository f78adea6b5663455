// Implements DefWindowProcA (the closing chain and the window commands the program can meet)
// and the test interface's record of what reached it, which exists only while a test asks.
#include <platform_testing.h>
#include <windows.h>

#include <SDL.h>

#include <utility>
#include <vector>

#include "win32/window_records.h"

namespace {

constexpr LPARAM kAltDownBit = LPARAM{1} << 29;

// Null unless a test has switched the record on: the program passes on a message for every
// mouse move and key press, and must not keep one of them.
thread_local std::vector<MSG>* t_calls = nullptr;

LRESULT SystemCommand(HWND hwnd, WPARAM command) {
  plat::WindowRecord* window = plat::FindWindowRecord(hwnd);
  if (!window) return 0;
  // The low four bits are the platform's own.
  if ((command & 0xFFF0) == SC_CLOSE) {
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    return 0;
  }
  if (!window->sdl) return 0;  // a child window is neither minimised nor maximised
  switch (command & 0xFFF0) {
    case SC_MINIMIZE:
      SDL_MinimizeWindow(window->sdl);
      break;
    case SC_MAXIMIZE:
      SDL_MaximizeWindow(window->sdl);
      break;
    case SC_RESTORE:
      SDL_RestoreWindow(window->sdl);
      break;
  }
  return 0;
}

}  // namespace

extern "C" LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (t_calls) t_calls->push_back({hWnd, Msg, wParam, lParam, 0, {}});
  switch (Msg) {
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SYSCOMMAND:
      return SystemCommand(hWnd, wParam);
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & kAltDownBit) != 0)
        SendMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
  }
  return 0;
}

namespace platform_testing {

void RecordDefWindowProcCalls(bool on) {
  if (on && !t_calls) t_calls = new std::vector<MSG>;
  if (!on) {
    delete t_calls;
    t_calls = nullptr;
  }
}

std::vector<MSG> TakeDefWindowProcCalls() {
  return t_calls ? std::exchange(*t_calls, {}) : std::vector<MSG>{};
}

}  // namespace platform_testing
