// Implements CreateWindowExA, DestroyWindow, IsWindow and plat::SdlWindowOf: each window is
// an SDL window with an OpenGL surface, hidden until shown.
#include <SDL.h>

#include "win32/last_error.h"
#include "win32/message_queue.h"
#include "win32/sdl_window.h"
#include "win32/window_records.h"

namespace {

// WM_CREATE's lParam points at this, laid out as the platform's CREATESTRUCTA.
struct CreateStruct {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

HWND Fail(DWORD error) {
  plat::SetLastErrorCode(error);
  return nullptr;
}

// The client area is the outer size less the frame Windows would draw for the style.
SDL_Window* MakeSdlWindow(const char* title, DWORD style, int x, int y, int outer_width,
                          int outer_height, const plat::FrameInsets& frame) {
  const int width = outer_width - frame.left - frame.right;
  const int height = outer_height - frame.top - frame.bottom;
  if (width < 1 || height < 1) return nullptr;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if ((style & WS_POPUP) != 0) flags |= SDL_WINDOW_BORDERLESS;
  if ((style & WS_THICKFRAME) != 0) flags |= SDL_WINDOW_RESIZABLE;
  return SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
}

}  // namespace

namespace plat {

SDL_Window* SdlWindowOf(HWND hwnd) {
  WindowRecord* window = FindWindowRecord(hwnd);
  return window ? window->sdl : nullptr;
}

}  // namespace plat

extern "C" HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName,
                                       DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                                       HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                                       LPVOID lpParam) {
  if (!plat::EnsureSdlVideo()) return Fail(ERROR_NOT_SUPPORTED);
  plat::WindowClass* window_class = plat::FindWindowClass(lpClassName);
  if (!window_class) return Fail(ERROR_CANNOT_FIND_WND_CLASS);
  plat::FrameInsets frame;
  // Only top-level windows without menus, of the two styles the program uses.
  if (!plat::FrameOfStyle(dwStyle, dwExStyle, &frame) || hWndParent || hMenu)
    return Fail(ERROR_NOT_SUPPORTED);
  SDL_Window* sdl = MakeSdlWindow(lpWindowName, dwStyle, X, Y, nWidth, nHeight, frame);
  if (!sdl) return Fail(ERROR_NOT_SUPPORTED);

  plat::WindowRecord* window = plat::AddWindowRecord(window_class, sdl);
  window->frame = frame;
  window->outer_origin = {X, Y};
  ++window_class->windows;

  const HWND hwnd = window->hwnd;
  CreateStruct create = {lpParam,
                         hInstance,
                         hMenu,
                         hWndParent,
                         nHeight,
                         nWidth,
                         Y,
                         X,
                         static_cast<LONG>(dwStyle),
                         lpWindowName,
                         lpClassName,
                         dwExStyle};
  // As on Windows, a procedure that answers -1 to WM_CREATE stops the creation.
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if ((dwStyle & WS_VISIBLE) != 0 && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

extern "C" BOOL WINAPI DestroyWindow(HWND hWnd) {
  plat::WindowRecord* window = plat::FindWindowRecord(hWnd);
  if (!window || window->destroying) {
    plat::SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The window is still whole while its procedure handles WM_DESTROY.
  window->destroying = true;
  SendMessageA(hWnd, WM_DESTROY, 0, 0);
  plat::DropWindowMessages(hWnd);
  SDL_DestroyWindow(window->sdl);
  --window->window_class->windows;
  plat::RemoveWindowRecord(hWnd);
  return TRUE;
}

extern "C" BOOL WINAPI IsWindow(HWND hWnd) {
  return plat::FindWindowRecord(hWnd) != nullptr;
}
