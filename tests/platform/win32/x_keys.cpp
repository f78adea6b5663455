// Kept apart from the test files: Xlib's macros (None, Bool) collide with GoogleTest's names.
// libX11 is loaded at run time, as SDL loads it, so the test links no X library.
#include "platform/win32/x_keys.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace win32_test {
namespace {

struct XLib {
  KeySym (*StringToKeysym)(const char*);
  KeyCode (*KeysymToKeycode)(Display*, KeySym);
  Status (*SendEvent)(Display*, Window, Bool, long, XEvent*);
  int (*Sync)(Display*, Bool);
};

template <class F>
bool Load(void* object, const char* name, F* function) {
  *function = reinterpret_cast<F>(SDL_LoadFunction(object, name));
  return *function != nullptr;
}

const XLib* LoadXLib() {
  static XLib lib;
  static const bool loaded = [] {
    void* object = SDL_LoadObject("libX11.so.6");
    return object && Load(object, "XStringToKeysym", &lib.StringToKeysym) &&
           Load(object, "XKeysymToKeycode", &lib.KeysymToKeycode) &&
           Load(object, "XSendEvent", &lib.SendEvent) && Load(object, "XSync", &lib.Sync);
  }();
  return loaded ? &lib : nullptr;
}

}  // namespace

bool SendXKey(SDL_Window* window, const char* keysym, bool press) {
  const XLib* x = LoadXLib();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!x || !window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  Display* display = info.info.x11.display;
  const KeySym sym = x->StringToKeysym(keysym);
  XEvent event = {};
  XKeyEvent& key = event.xkey;
  key.type = press ? KeyPress : KeyRelease;
  key.display = display;
  key.window = info.info.x11.window;
  key.root = DefaultRootWindow(display);
  key.subwindow = None;
  key.time = SDL_GetTicks();  // distinct times, or SDL takes a release and press for a repeat
  key.same_screen = True;
  key.keycode = sym == NoSymbol ? 0 : x->KeysymToKeycode(display, sym);
  if (key.keycode == 0) return false;
  const long mask = press ? KeyPressMask : KeyReleaseMask;
  if (!x->SendEvent(display, key.window, False, mask, &event)) return false;
  x->Sync(display, False);
  return true;
}

}  // namespace win32_test
