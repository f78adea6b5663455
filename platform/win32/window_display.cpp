// Implements ShowWindow, UpdateWindow, GetClientRect, GetWindowRect and ShowCursor on the
// SDL window behind each handle, or on the record of a child window.
#include <SDL.h>

#include "win32/last_error.h"
#include "win32/window_records.h"

namespace {

// Windows keeps one display counter; the cursor shows while it is not negative.
int g_cursor_count = 0;

plat::WindowRecord* WindowOrFail(HWND hwnd) {
  plat::WindowRecord* window = plat::FindWindowRecord(hwnd);
  if (!window) plat::SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

// A window manager's decoration is only known once the window is mapped: move the window so
// that the outer corner, decoration included, is where CreateWindowExA was asked to put it.
void PlaceOuterCorner(const plat::WindowRecord& window) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window.sdl, &top, &left, &bottom, &right) != 0) return;
  if (top == 0 && left == 0) return;
  SDL_SetWindowPosition(window.sdl, window.outer_origin.x + left, window.outer_origin.y + top);
}

// Where a window's client area begins on the screen.
POINT ClientOrigin(const plat::WindowRecord& window) {
  if (window.sdl) {
    POINT origin = {0, 0};
    SDL_GetWindowPosition(window.sdl, &origin.x, &origin.y);
    return origin;
  }
  const plat::WindowRecord* parent = plat::FindWindowRecord(window.parent);
  POINT origin = parent ? ClientOrigin(*parent) : POINT{0, 0};
  return {origin.x + window.outer_origin.x, origin.y + window.outer_origin.y};
}

// A child window only keeps its visibility: it has nothing of its own to show.
BOOL ShowChildWindow(plat::WindowRecord* window, int command) {
  const BOOL was_visible = window->child_visible;
  if (command == SW_SHOW || command == SW_HIDE)
    window->child_visible = command == SW_SHOW;
  else
    plat::SetLastErrorCode(ERROR_NOT_SUPPORTED);
  return was_visible;
}

}  // namespace

extern "C" BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  plat::WindowRecord* window = WindowOrFail(hWnd);
  if (!window) return FALSE;
  if (!window->sdl) return ShowChildWindow(window, nCmdShow);
  const BOOL was_visible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
  switch (nCmdShow) {
    case SW_SHOW:
      // Showing a window activates it: raised, with the keyboard focus.
      SDL_ShowWindow(window->sdl);
      SDL_RaiseWindow(window->sdl);
      PlaceOuterCorner(*window);
      break;
    case SW_HIDE:
      SDL_HideWindow(window->sdl);
      break;
    default:
      plat::SetLastErrorCode(ERROR_NOT_SUPPORTED);
  }
  return was_visible;
}

// Nothing waits to be painted: the Direct3D layer presents into the window itself.
extern "C" BOOL WINAPI UpdateWindow(HWND hWnd) {
  return WindowOrFail(hWnd) ? TRUE : FALSE;
}

extern "C" BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  plat::WindowRecord* window = WindowOrFail(hWnd);
  if (!window || !lpRect) return FALSE;
  int width = window->child_width, height = window->child_height;
  if (window->sdl) SDL_GetWindowSize(window->sdl, &width, &height);
  *lpRect = {0, 0, width, height};
  return TRUE;
}

// The outer rectangle as Windows reports it: the corner where the decoration begins, and the
// client size grown by the frame AdjustWindowRectEx adds for the window's style.
extern "C" BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  plat::WindowRecord* window = WindowOrFail(hWnd);
  if (!window || !lpRect) return FALSE;
  if (!window->sdl) {
    const POINT at = ClientOrigin(*window);
    *lpRect = {at.x, at.y, at.x + window->child_width, at.y + window->child_height};
    return TRUE;
  }
  int x = 0, y = 0, width = 0, height = 0, top = 0, left = 0;
  SDL_GetWindowPosition(window->sdl, &x, &y);
  SDL_GetWindowSize(window->sdl, &width, &height);
  if (SDL_GetWindowBordersSize(window->sdl, &top, &left, nullptr, nullptr) != 0) top = left = 0;
  const plat::FrameInsets& frame = window->frame;
  lpRect->left = x - left;
  lpRect->top = y - top;
  lpRect->right = lpRect->left + frame.left + width + frame.right;
  lpRect->bottom = lpRect->top + frame.top + height + frame.bottom;
  return TRUE;
}

extern "C" int WINAPI ShowCursor(BOOL bShow) {
  g_cursor_count += bShow ? 1 : -1;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    SDL_ShowCursor(g_cursor_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return g_cursor_count;
}
