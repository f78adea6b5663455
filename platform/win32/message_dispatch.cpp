// Implements SendMessageA and DispatchMessageA: both call the window's class procedure
// directly on the calling thread.
#include <windows.h>

#include "win32/last_error.h"
#include "win32/window_records.h"

namespace {

LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  plat::WindowRecord* window = plat::FindWindowRecord(hwnd);
  if (!window) {
    plat::SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The record may be gone when the procedure returns (it may destroy its window).
  WNDPROC proc = window->window_class->proc;
  return proc(hwnd, message, wParam, lParam);
}

}  // namespace

extern "C" LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcedure(hWnd, Msg, wParam, lParam);
}

extern "C" LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
  // Thread messages have no window procedure to go to.
  if (!lpMsg || !lpMsg->hwnd) return 0;
  return CallWindowProcedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}
