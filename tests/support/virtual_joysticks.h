// Game controllers without hardware: SDL virtual joysticks, attached for one test and
// detached at its end. Holds SDL's joystick subsystem up meanwhile, so the controllers
// outlive any DirectInput object the test creates and releases.
#pragma once

#include <SDL.h>

#include <vector>

class VirtualJoysticks {
 public:
  VirtualJoysticks() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    up_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  }
  ~VirtualJoysticks() {
    for (SDL_JoystickID id : attached_) Detach(id);
    if (up_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  VirtualJoysticks(const VirtualJoysticks&) = delete;
  VirtualJoysticks& operator=(const VirtualJoysticks&) = delete;

  bool Up() const { return up_; }

  // The new controller's SDL instance id, or -1 when SDL refuses it.
  SDL_JoystickID Attach(const char* name, SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                        Uint16 vendor = 0, Uint16 product = 0) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(type);
    desc.naxes = 6;
    desc.nbuttons = 16;
    desc.nhats = 1;
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return -1;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    attached_.push_back(id);
    return id;
  }

  // Unplugs a controller; detaching one that is already gone does nothing.
  static void Detach(SDL_JoystickID id) {
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
      if (SDL_JoystickGetDeviceInstanceID(index) == id) {
        SDL_JoystickDetachVirtual(index);
        return;
      }
  }

  // Whether SDL has the controller open, which the DirectInput layer does while it is
  // acquired.
  static bool IsOpen(SDL_JoystickID id) { return SDL_JoystickFromInstanceID(id) != nullptr; }

 private:
  bool up_ = false;
  std::vector<SDL_JoystickID> attached_;
};
