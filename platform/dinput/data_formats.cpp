// The predefined data formats c_dfDIKeyboard (one byte per key, 256 keys) and c_dfDIJoystick2
// (the 272-byte DIJOYSTATE2: axes, sliders, hats and 128 buttons, then the velocity,
// acceleration and force of every axis and slider).
#include <dinput.h>

#include <array>
#include <cstddef>

namespace {

constexpr DWORD kAnyOptional = DIDFT_OPTIONAL | DIDFT_ANYINSTANCE;
constexpr const GUID* kAxes[8] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis,  &GUID_RxAxis,
                                  &GUID_RyAxis, &GUID_RzAxis, &GUID_Slider, &GUID_Slider};

// Built at compile time so that the formats are complete before any code can look at them.
constexpr std::array<DIOBJECTDATAFORMAT, 256> KeyboardObjects() {
  std::array<DIOBJECTDATAFORMAT, 256> objects{};
  for (DWORD key = 0; key < objects.size(); ++key)
    objects[key] = {&GUID_Key, key, DIDFT_BUTTON | DIDFT_OPTIONAL | DIDFT_MAKEINSTANCE(key), 0};
  return objects;
}

// Each aspect (position, velocity, acceleration, force) has six axes and two sliders laid
// out the same way from its first LONG.
template <size_t N>
constexpr void AddAxisGroup(std::array<DIOBJECTDATAFORMAT, N>& objects, size_t& at, DWORD first,
                            DWORD aspect) {
  for (DWORD i = 0; i < 8; ++i)
    objects[at++] = {kAxes[i], first + i * DWORD(sizeof(LONG)), DIDFT_AXIS | kAnyOptional, aspect};
}

constexpr std::array<DIOBJECTDATAFORMAT, 164> Joystick2Objects() {
  std::array<DIOBJECTDATAFORMAT, 164> objects{};
  size_t at = 0;
  AddAxisGroup(objects, at, offsetof(DIJOYSTATE2, lX), DIDOI_ASPECTPOSITION);
  for (DWORD pov = 0; pov < 4; ++pov)
    objects[at++] = {&GUID_POV, DWORD(offsetof(DIJOYSTATE2, rgdwPOV) + pov * sizeof(DWORD)),
                     DIDFT_POV | kAnyOptional, 0};
  for (DWORD button = 0; button < 128; ++button)
    objects[at++] = {nullptr, DWORD(offsetof(DIJOYSTATE2, rgbButtons) + button),
                     DIDFT_BUTTON | kAnyOptional, 0};
  AddAxisGroup(objects, at, offsetof(DIJOYSTATE2, lVX), DIDOI_ASPECTVELOCITY);
  AddAxisGroup(objects, at, offsetof(DIJOYSTATE2, lAX), DIDOI_ASPECTACCEL);
  AddAxisGroup(objects, at, offsetof(DIJOYSTATE2, lFX), DIDOI_ASPECTFORCE);
  return objects;
}

// Not const: the records point at them through the platform's non-const rgodf.
std::array<DIOBJECTDATAFORMAT, 256> g_keyboard_objects = KeyboardObjects();
std::array<DIOBJECTDATAFORMAT, 164> g_joystick2_objects = Joystick2Objects();

static_assert(sizeof(DIJOYSTATE2) == 272, "DIJOYSTATE2 must match the platform's layout");

}  // namespace

extern "C" const DIDATAFORMAT c_dfDIKeyboard = {
    sizeof(DIDATAFORMAT),      sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, 256,
    g_keyboard_objects.size(), g_keyboard_objects.data()};

extern "C" const DIDATAFORMAT c_dfDIJoystick2 = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_ABSAXIS,
    sizeof(DIJOYSTATE2),  g_joystick2_objects.size(), g_joystick2_objects.data()};
