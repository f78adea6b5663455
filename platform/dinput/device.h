// A DirectInput device: IDirectInputDevice8A for the system keyboard or one SDL joystick.
#pragma once

#include <SDL_joystick.h>
#include <dinput.h>

#include "common/objects.h"

namespace plat {

// Models one input device that is given a data format, acquired, and then released or acquired
// again. SetDataFormat stores the format Acquire insists on, and refuses to change it while the
// device is held. Acquire opens the SDL joystick of a controller but opens nothing for the
// keyboard, and Unacquire or the destructor closes it again. The joystick id picks between the two
// kinds of device throughout.
class Device final : public Object<IDirectInputDevice8A, Kind::DirectInputDevice> {
 public:
  // The system keyboard, or the joystick `info` describes; either way a device of `owner`,
  // which it keeps alive (and SDL with it) until it is destroyed.
  static Device* NewKeyboard(IDirectInput8A* owner);
  // Returns null when memory runs out, as NewKeyboard does; DirectInput::CreateDeviceNow turns
  // that into DIERR_OUTOFMEMORY.
  static Device* NewJoystick(IDirectInput8A* owner, SDL_JoystickID id,
                             const DIDEVICEINSTANCEA& info);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;

  // Compares the pointer and not the contents, so a caller's own copy of c_dfDIKeyboard gets
  // E_NOTIMPL.
  HRESULT STDMETHODCALLTYPE SetDataFormat(LPCDIDATAFORMAT format) override;
  // Only judges its arguments: nothing is stored, and Acquire does not ask whether it was called.
  HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hwnd, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Acquire() override;
  HRESULT STDMETHODCALLTYPE Unacquire() override;
  // The size must equal the chosen format's dwDataSize, 256 for the keyboard or 272 for a
  // joystick. Reading format_ needs no null test, since acquired_ is set only once a format is.
  HRESULT STDMETHODCALLTYPE GetDeviceState(DWORD size, LPVOID data) override;
  HRESULT STDMETHODCALLTYPE GetDeviceInfo(LPDIDEVICEINSTANCEA info) override;

  HRESULT STDMETHODCALLTYPE GetCapabilities(LPDIDEVCAPS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA, LPVOID, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetProperty(REFGUID, LPDIPROPHEADER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetProperty(REFGUID, LPCDIPROPHEADER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDeviceData(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetEventNotification(HANDLE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetObjectInfo(LPDIDEVICEOBJECTINSTANCEA, DWORD, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE RunControlPanel(HWND, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Initialize(HINSTANCE, DWORD, REFGUID) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateEffect(REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT*,
                                         LPUNKNOWN) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE EnumEffects(LPDIENUMEFFECTSCALLBACKA, LPVOID, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetEffectInfo(LPDIEFFECTINFOA, REFGUID) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetForceFeedbackState(LPDWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SendForceFeedbackCommand(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumCreatedEffectObjects(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID,
                                                     DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Escape(LPDIEFFESCAPE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Poll() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SendDeviceData(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE EnumEffectsInFile(LPCSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID,
                                              DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE WriteEffectToFile(LPCSTR, DWORD, LPDIFILEEFFECT, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE BuildActionMap(LPDIACTIONFORMATA, LPCSTR, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetActionMap(LPDIACTIONFORMATA, LPCSTR, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetImageInfo(LPDIDEVICEIMAGEINFOHEADERA) override { return E_NOTIMPL; }

 private:
  // SDL numbers joystick instances from 0, so -1 cannot clash with a real one.
  static constexpr SDL_JoystickID kNoJoystick = -1;

  Device(IDirectInput8A* owner, SDL_JoystickID id, const DIDEVICEINSTANCEA& info);
  ~Device() override;

  bool IsKeyboard() const { return joystick_id_ == kNoJoystick; }
  HRESULT AcquireNow();
  // Runs before acquired_ is set, so a failed open leaves the device unacquired and Acquire can be
  // tried again.
  HRESULT OpenJoystick();

  IDirectInput8A* owner_;
  SDL_JoystickID joystick_id_;
  DIDEVICEINSTANCEA info_;
  // Points at one of the two global formats, so it is not freed. It outlives Unacquire, which lets
  // Acquire follow without another SetDataFormat.
  const DIDATAFORMAT* format_ = nullptr;
  bool acquired_ = false;
  // Non-null only while a joystick is acquired, so the closing code can test it without asking
  // which kind of device this is.
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace plat
