// The live windows: what stands behind each HWND the layer hands out.
#pragma once

#include <windows.h>

#include <SDL.h>

#include "win32/window_classes.h"
#include "win32/window_frame.h"

namespace plat {

struct WindowRecord {
  HWND hwnd;
  WindowClass* window_class;
  SDL_Window* sdl;
  FrameInsets frame;   // the frame Windows would draw, for GetWindowRect
  POINT outer_origin;  // where the outer top-left corner was asked to be
  bool destroying;     // DestroyWindow has begun: WM_DESTROY is on its way
};

// Makes a record with a fresh handle that no earlier window had.
WindowRecord* AddWindowRecord(WindowClass* window_class, SDL_Window* sdl);
void RemoveWindowRecord(HWND hwnd);

// Null for a handle that is not a live window.
WindowRecord* FindWindowRecord(HWND hwnd);
WindowRecord* FindWindowRecordBySdlId(Uint32 sdl_window_id);

}  // namespace plat
