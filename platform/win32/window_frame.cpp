// Implements AdjustWindowRectEx and SetRect, and plat::FrameOfStyle used by window creation.
#include "win32/window_frame.h"

#include "win32/last_error.h"

namespace {

// Windows 10 at 96 DPI: the sizing frame on three sides, frame and caption on top.
constexpr plat::FrameInsets kOverlappedFrame = {8, 31, 8, 8};
constexpr plat::FrameInsets kPopupFrame = {0, 0, 0, 0};

constexpr DWORD kSupportedExStyles = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;

}  // namespace

namespace plat {

bool FrameOfStyle(DWORD style, DWORD ex_style, FrameInsets* frame) {
  if (ex_style & ~kSupportedExStyles) return false;
  switch (style & ~static_cast<DWORD>(WS_VISIBLE)) {
    case WS_OVERLAPPEDWINDOW:
      *frame = kOverlappedFrame;
      return true;
    case WS_POPUP:
      *frame = kPopupFrame;
      return true;
  }
  return false;
}

}  // namespace plat

extern "C" BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu,
                                          DWORD dwExStyle) {
  plat::FrameInsets frame;
  if (!lpRect) {
    plat::SetLastErrorCode(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Menus and other styles would change the frame in ways the layer does not model.
  if (bMenu || !plat::FrameOfStyle(dwStyle, dwExStyle, &frame)) {
    plat::SetLastErrorCode(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  lpRect->left -= frame.left;
  lpRect->top -= frame.top;
  lpRect->right += frame.right;
  lpRect->bottom += frame.bottom;
  return TRUE;
}

extern "C" BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (!lprc) return FALSE;
  *lprc = {xLeft, yTop, xRight, yBottom};
  return TRUE;
}
