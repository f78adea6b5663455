// Until the window layer lands: SDL video for the device's GL context, and test windows whose
// handles are their SDL_Window pointers.
#include <SDL.h>

#include "win32/sdl_window.h"

namespace plat {

bool EnsureSdlVideo() {
  static bool started = false;
  if (started) return true;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  started = true;
  return true;
}

SDL_Window* SdlWindowOf(HWND hwnd) {
  return reinterpret_cast<SDL_Window*>(hwnd);
}

}  // namespace plat
