// Implements plat::EnsureSdlVideo: SDL's video and event subsystems, started once per process
// with the OpenGL attributes the Direct3D layer's contexts need.
#include "win32/sdl_window.h"

#include <SDL.h>

#include <cstdio>
#include <string>

namespace {

// Must hold before the first window exists: SDL picks the window's visual from them.
void SetGlAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // Depth and stencil live in the device's own textures, never in the window.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// An X server that is resetting (Xvfb does so whenever its last client leaves) refuses
// connections for a moment; a few tries spread over a quarter of a second ride that out.
bool InitWithRetries() {
  constexpr int kAttempts = 5;
  for (int attempt = 1;; ++attempt) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    if (attempt == kAttempts) return false;
    SDL_Delay(50);
  }
}

// Empty when SDL started, else SDL's reason.
std::string StartSdl() {
  // Ctrl+C must end the process at once, as it does on Windows, not become an SDL_QUIT.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Only drivers that put windows on a screen: SDL would otherwise fall back to its offscreen
  // driver and succeed with windows nobody sees. SDL_VIDEODRIVER in the environment still wins.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  if (!InitWithRetries()) {
    std::string reason = SDL_GetError();
    std::fprintf(stderr, "platform: no display: %s\n", reason.c_str());
    return reason.empty() ? "unknown" : reason;
  }
  SetGlAttributes();
  // The program reads keys, never text: no input method stands between keyboard and messages.
  SDL_StopTextInput();
  return {};
}

}  // namespace

namespace plat {

bool EnsureSdlVideo() {
  static const std::string failure = StartSdl();
  // Later callers see the same reason the first one printed.
  if (!failure.empty()) SDL_SetError("%s", failure.c_str());
  return failure.empty();
}

}  // namespace plat
