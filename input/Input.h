// Placeholder until the DirectInput set-up lands.
#pragma once
#include <windows.h>
class Input {
 public:
  void Init(HWND) {}
};
