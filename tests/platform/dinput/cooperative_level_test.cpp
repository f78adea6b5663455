// SetCooperativeLevel over every combination of the four access flags, for the keyboard and a
// game controller, with a top-level window and with none.
#include "dinput_fixture.h"

namespace {

constexpr HRESULT OK = S_OK;
constexpr HRESULT ARG = E_INVALIDARG;
constexpr HRESULT HND = E_HANDLE;
constexpr HRESULT IMP = E_NOTIMPL;

// Indexed by the flags 0..15: EXCLUSIVE 1, NONEXCLUSIVE 2, FOREGROUND 4, BACKGROUND 8.
using FlagTable = HRESULT[16];

const FlagTable kKeyboardTopLevel = {ARG, ARG, ARG, ARG, ARG, OK,  OK,  ARG,
                                     ARG, IMP, OK,  ARG, ARG, ARG, ARG, ARG};
const FlagTable kKeyboardNoWindow = {ARG, ARG, ARG, ARG, ARG, HND, HND, ARG,
                                     ARG, HND, OK,  ARG, ARG, ARG, ARG, ARG};
// Unverified for controllers: the documentation rules out exclusive background access only for
// the keyboard and the mouse, so a controller takes it; the rest follows the keyboard.
const FlagTable kControllerTopLevel = {ARG, ARG, ARG, ARG, ARG, OK,  OK,  ARG,
                                       ARG, OK,  OK,  ARG, ARG, ARG, ARG, ARG};
const FlagTable kControllerNoWindow = {ARG, ARG, ARG, ARG, ARG, HND, HND, ARG,
                                       ARG, HND, OK,  ARG, ARG, ARG, ARG, ARG};
// A child window (E_HANDLE for 5, 6, 9 and 10) is not covered: the layer cannot yet tell one
// from a top-level window.

struct CoopCase {
  const char* name;
  bool keyboard;
  bool window;
  const FlagTable* expected;
};

class CooperativeLevel : public DInputTest, public testing::WithParamInterface<CoopCase> {};

TEST_P(CooperativeLevel, AcceptsOnlyTheCombinationsThePlatformDoes) {
  const CoopCase& c = GetParam();
  DevicePtr device;
  if (c.keyboard) {
    device = CreateDevice(GUID_SysKeyboard);
  } else {
    ASSERT_GE(pads.Attach("Pad"), 0);
    device = CreateDevice(InstanceOf("Pad"));
  }
  ASSERT_TRUE(device);
  const HWND hwnd = c.window ? TestWindow() : nullptr;
  for (DWORD flags = 0; flags < 16; ++flags)
    EXPECT_EQ(device->SetCooperativeLevel(hwnd, flags), (*c.expected)[flags]) << "flags " << flags;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CooperativeLevel,
    testing::Values(CoopCase{"KeyboardTopLevel", true, true, &kKeyboardTopLevel},
                    CoopCase{"KeyboardNoWindow", true, false, &kKeyboardNoWindow},
                    CoopCase{"ControllerTopLevel", false, true, &kControllerTopLevel},
                    CoopCase{"ControllerNoWindow", false, false, &kControllerNoWindow}),
    [](const testing::TestParamInfo<CoopCase>& info) { return std::string(info.param.name); });

// SDL cannot keep the Windows logo key from the system, so the layer refuses the flag rather
// than pretend; unknown flags are invalid.
TEST_F(DInputTest, CooperativeLevelRefusesNoWinKeyAndUnknownFlags) {
  DevicePtr keyboard = CreateDevice(GUID_SysKeyboard);
  ASSERT_TRUE(keyboard);
  EXPECT_EQ(keyboard->SetCooperativeLevel(TestWindow(),
                                          DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY),
            E_NOTIMPL);
  EXPECT_EQ(
      keyboard->SetCooperativeLevel(TestWindow(), DISCL_NONEXCLUSIVE | DISCL_BACKGROUND | 0x20),
      E_INVALIDARG);
}

}  // namespace
