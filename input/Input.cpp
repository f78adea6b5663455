// Input: DirectInput set-up of the keyboard and the game controllers at start-up.
#include "input/Input.h"

#include "render/SafeRelease.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

Input::~Input() {
  SafeRelease(&dipad);
  SafeRelease(&dikey);
  SafeRelease(&di);
}

void Input::Init(HWND hwnd) {
  DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                     reinterpret_cast<void**>(&di), nullptr);
  if (!di) {
    printf("%s Failed DirectInput8Create\n", "Input::Init");
    return;
  }

  const HRESULT r1 = di->CreateDevice(GUID_SysKeyboard, &dikey, nullptr);
  if (!dikey) {
    printf("%s Failed CreateDevice GUID_SysKeyboard\n", "Input::Init");
    return;
  }

  const HRESULT r2 = dikey->SetDataFormat(&c_dfDIKeyboard);
  const HRESULT r3 = dikey->SetCooperativeLevel(hwnd, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
  const HRESULT r4 = dikey->Acquire();
  // Success codes other than zero count as failures too.
  if (r1 | r2 | r3 | r4)
    printf("%s Failed intiialize \n", "Input::Init");
  else
    printf("%s S_OK intiialize \n", "Input::Init");

  di->EnumDevices(DI8DEVCLASS_GAMECTRL, DIEnumGamePadProc, this, DIEDFL_ATTACHEDONLY);
  if (!dipad) return;

  const HRESULT r5 = dipad->SetDataFormat(&c_dfDIJoystick2);
  const HRESULT r6 = dipad->SetCooperativeLevel(hwnd, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
  const HRESULT r7 = dipad->Acquire();
  // On 64-bit builds the whole pointer is printed; on the 32-bit target this is %08X.
  printf("%s : dipad=%08" PRIXPTR " hRet = %08X\n", "Input::Init",
         reinterpret_cast<uintptr_t>(dipad), static_cast<unsigned>(r5 | r6 | r7));
}

BOOL CALLBACK Input::DIEnumGamePadProc(LPCDIDEVICEINSTANCEA instance, LPVOID context) {
  Input* input = static_cast<Input*>(context);
  printf("%s : ", instance->tszProductName);

  // Only the controller created last is kept, so the one before it is let go first; cleared
  // so that a creation that fails cannot leave a released pointer behind.
  if (input->dipad) {
    input->dipad->Release();
    input->dipad = nullptr;
  }
  const HRESULT r = input->di->CreateDevice(instance->guidInstance, &input->dipad, nullptr);
  if (r)
    printf("%s FAILED CreateDevice\n", "Input::DIEnumGamePadProc");
  else
    printf("CONNECT \n");
  return DIENUM_CONTINUE;
}
