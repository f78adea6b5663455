// What the other parts of the layer need from the window layer.
#pragma once

#include <windows.h>

struct SDL_Window;

namespace plat {

// Starts SDL's video and event subsystems once per process; false (with SDL's reason
// available from SDL_GetError) when there is no display.
bool EnsureSdlVideo();

// The SDL window behind a window handle of CreateWindowExA, or null for anything else.
// Every window is created with SDL_WINDOW_OPENGL, so a device's GL context can be made
// current on it.
SDL_Window* SdlWindowOf(HWND hwnd);

// True for a live window created with WS_CHILD.
bool IsChildWindow(HWND hwnd);

}  // namespace plat
