// The process's registered window classes.
#pragma once

#include <windows.h>

#include <string>

namespace plat {

struct WindowClass {
  ATOM atom;
  std::string name;
  WNDPROC proc;
  int windows;  // live windows of the class; it cannot be unregistered while any exist
};

// The class named `name` (case-insensitive, as Windows compares class names) or given as an
// atom with MAKEINTATOM; null when none is registered.
WindowClass* FindWindowClass(LPCSTR name);

}  // namespace plat
