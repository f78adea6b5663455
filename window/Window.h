// The program's one top-level window and its message pump.
#pragma once

#include <windows.h>

class Window {
 public:
  HWND hwnd = nullptr;
  unsigned width = 0;
  unsigned height = 0;

  // Registers the class and shows the window with a client area of width x height;
  // `title` names both the class and the window. hwnd stays null when that fails.
  void Create(const char* title, unsigned width, unsigned height, bool windowed);

  // Dispatches every waiting message; true once WM_QUIT is retrieved.
  bool PumpMessages();
};

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
