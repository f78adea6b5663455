// Instance GUIDs, device records and device lookup for SDL joysticks.
#include "dinput/joysticks.h"

#include <cstring>

namespace plat {
namespace {

// Our instance GUIDs carry the SDL instance id in Data1 and this fixed tail.
constexpr GUID kJoystickInstanceBase = {
    0, 0xB0F1, 0x4D49, {0x9E, 0x5D, 'S', 'D', 'L', 'J', 'O', 'Y'}};

// Data1 is left out because it holds the joystick id, which differs from one GUID to the next.
bool SameTail(REFGUID a, REFGUID b) {
  return a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, sizeof(a.Data4)) == 0;
}

// The platform's product GUIDs put the USB product and vendor ids in Data1.
GUID ProductGuid(Uint16 vendor, Uint16 product) {
  // Vendor 0x1234 and product 0x5678 give 0x56781234. The cast keeps a product id of 0x8000 or
  // more from overflowing a signed int in the shift.
  return {DWORD(product) << 16 | vendor, 0, 0, {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'}};
}

DWORD JoystickDevType(SDL_JoystickType type) {
  // The subtype sits one byte above the type. Every other SDL type, unknown included, is reported
  // as a standard joystick.
  if (type == SDL_JOYSTICK_TYPE_GAMECONTROLLER)
    return DI8DEVTYPE_GAMEPAD | DI8DEVTYPEGAMEPAD_STANDARD << 8;
  return DI8DEVTYPE_JOYSTICK | DI8DEVTYPEJOYSTICK_STANDARD << 8;
}

void CopyName(const char* name, CHAR (&out)[MAX_PATH]) {
  // A missing name becomes an empty string. strncpy adds no terminator when the name fills the
  // space, hence the explicit one after it.
  std::strncpy(out, name ? name : "", MAX_PATH - 1);
  out[MAX_PATH - 1] = '\0';
}

}  // namespace

GUID JoystickInstanceGuid(SDL_JoystickID id) {
  GUID guid = kJoystickInstanceBase;
  guid.Data1 = static_cast<uint32_t>(id);
  return guid;
}

bool JoystickIdFromGuid(REFGUID guid, SDL_JoystickID* id) {
  // A match proves only the GUID's form, not that the joystick is still attached; callers check
  // that with JoystickDeviceIndex. On a mismatch the id is left unwritten.
  if (!SameTail(guid, kJoystickInstanceBase)) return false;
  *id = static_cast<SDL_JoystickID>(guid.Data1);
  return true;
}

int JoystickDeviceIndex(SDL_JoystickID id) {
  // Searched afresh on each call, because SDL's indices shift as joysticks come and go while
  // instance ids do not.
  for (int index = 0; index < SDL_NumJoysticks(); ++index)
    if (SDL_JoystickGetDeviceInstanceID(index) == id) return index;
  return -1;
}

DIDEVICEINSTANCEA DescribeJoystick(int device_index) {
  DIDEVICEINSTANCEA info{};
  // GetDeviceInfo copies the whole record over the caller's, so the size must be filled in here.
  info.dwSize = sizeof(info);
  info.guidInstance = JoystickInstanceGuid(SDL_JoystickGetDeviceInstanceID(device_index));
  info.guidProduct = ProductGuid(SDL_JoystickGetDeviceVendor(device_index),
                                 SDL_JoystickGetDeviceProduct(device_index));
  info.dwDevType = JoystickDevType(SDL_JoystickGetDeviceType(device_index));
  CopyName(SDL_JoystickNameForIndex(device_index), info.tszInstanceName);
  CopyName(SDL_JoystickNameForIndex(device_index), info.tszProductName);
  return info;
}

DIDEVICEINSTANCEA DescribeKeyboard() {
  DIDEVICEINSTANCEA info{};
  info.dwSize = sizeof(info);
  info.guidInstance = GUID_SysKeyboard;
  info.guidProduct = GUID_SysKeyboard;
  info.dwDevType = DI8DEVTYPE_KEYBOARD | DI8DEVTYPEKEYBOARD_PCENH << 8;
  CopyName("Keyboard", info.tszInstanceName);
  CopyName("Keyboard", info.tszProductName);
  return info;
}

}  // namespace plat
