// SDL's joysticks as DirectInput sees them: instance GUIDs, device records and lookup.
#pragma once

#include <SDL_joystick.h>
#include <dinput.h>

namespace plat {

// The instance GUID of an SDL joystick, stable for as long as the joystick stays attached.
GUID JoystickInstanceGuid(SDL_JoystickID id);

// The SDL joystick an instance GUID names; false when the GUID is not one of ours.
bool JoystickIdFromGuid(REFGUID guid, SDL_JoystickID* id);

// The current SDL device index of a joystick, or -1 once it is no longer attached.
int JoystickDeviceIndex(SDL_JoystickID id);

// The device records EnumDevices and GetDeviceInfo hand out.
DIDEVICEINSTANCEA DescribeJoystick(int device_index);
DIDEVICEINSTANCEA DescribeKeyboard();

}  // namespace plat
