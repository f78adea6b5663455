// The program's DirectInput 8 devices: the system keyboard and a game controller.
#pragma once

#define DIRECTINPUT_VERSION 0x0800
#include <windows.h>
#include <dinput.h>

class Input {
 public:
  IDirectInput8A* di = nullptr;
  IDirectInputDevice8A* dikey = nullptr;
  IDirectInputDevice8A* dipad = nullptr;

  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input();

  // Opens, configures and acquires the keyboard and the game controllers, reporting the
  // outcome on the console.
  void Init(HWND hwnd);

  // EnumDevices callback: creates a device for one game controller into the Input passed as
  // `context`.
  static BOOL CALLBACK DIEnumGamePadProc(LPCDIDEVICEINSTANCEA instance, LPVOID context);
};
