// The frame Windows draws around a client area, by window style.
#pragma once

#include <windows.h>

namespace plat {

// How far each outer edge lies beyond the client area (left and top as positive widths).
struct FrameInsets {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

// True for the styles the layer supports (WS_OVERLAPPEDWINDOW or WS_POPUP, either with
// WS_VISIBLE, and the extended styles WS_EX_APPWINDOW and WS_EX_WINDOWEDGE), with their frame.
bool FrameOfStyle(DWORD style, DWORD ex_style, FrameInsets* frame);

}  // namespace plat
