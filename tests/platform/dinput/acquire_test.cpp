// SetDataFormat, Acquire, Unacquire and the state checks of GetDeviceState, for the keyboard
// and for a game controller, whose SDL joystick is open exactly while it is acquired.
#include "dinput_fixture.h"

namespace {

using platform_testing::Call;

enum class Op { SetFormat, Acquire, Unacquire, StateWrongSize, State };

struct Step {
  Op op;
  HRESULT expected;
  bool acquired_after;
};

// Without a format a device cannot be acquired; acquiring is not counted, so a second Acquire
// or Unacquire has no effect; the format is fixed while acquired; state needs acquisition and
// the format's size. Reading state itself is not implemented: nothing in the program reads it.
const Step kLifecycle[] = {
    {Op::Acquire, DIERR_INVALIDPARAM, false},
    {Op::Unacquire, DI_NOEFFECT, false},
    {Op::State, DIERR_NOTACQUIRED, false},
    {Op::SetFormat, DI_OK, false},
    {Op::Unacquire, DI_NOEFFECT, false},
    {Op::Acquire, DI_OK, true},
    {Op::Acquire, DI_NOEFFECT, true},
    {Op::SetFormat, DIERR_ACQUIRED, true},
    {Op::StateWrongSize, DIERR_INVALIDPARAM, true},
    {Op::State, E_NOTIMPL, true},
    {Op::Unacquire, DI_OK, false},
    {Op::Unacquire, DI_NOEFFECT, false},
    {Op::State, DIERR_NOTACQUIRED, false},
    {Op::Acquire, DI_OK, true},
};

class AcquireTest : public DInputTest {
 protected:
  // A device for the keyboard, or for a freshly attached controller whose id is kept.
  DevicePtr NewDevice(bool keyboard) {
    if (keyboard) return CreateDevice(GUID_SysKeyboard);
    pad_id = pads.Attach("Pad");
    EXPECT_GE(pad_id, 0);
    return CreateDevice(InstanceOf("Pad"));
  }

  static HRESULT Run(IDirectInputDevice8A* device, Op op, const DIDATAFORMAT* format) {
    std::vector<BYTE> state(format->dwDataSize);
    switch (op) {
      case Op::SetFormat:
        return device->SetDataFormat(format);
      case Op::Acquire:
        return device->Acquire();
      case Op::Unacquire:
        return device->Unacquire();
      case Op::StateWrongSize:
        return device->GetDeviceState(10, state.data());
      case Op::State:
        return device->GetDeviceState(format->dwDataSize, state.data());
    }
    return E_FAIL;
  }

  SDL_JoystickID pad_id = -1;
};

TEST_F(AcquireTest, KeyboardFollowsThePlatformsAcquisitionRules) {
  DevicePtr keyboard = NewDevice(true);
  ASSERT_TRUE(keyboard);
  for (size_t i = 0; i < std::size(kLifecycle); ++i)
    EXPECT_EQ(Run(keyboard.get(), kLifecycle[i].op, &c_dfDIKeyboard), kLifecycle[i].expected)
        << "step " << i;
}

TEST_F(AcquireTest, ControllerIsOpenOnSdlExactlyWhileAcquired) {
  DevicePtr pad = NewDevice(false);
  ASSERT_TRUE(pad);
  for (size_t i = 0; i < std::size(kLifecycle); ++i) {
    EXPECT_EQ(Run(pad.get(), kLifecycle[i].op, &c_dfDIJoystick2), kLifecycle[i].expected)
        << "step " << i;
    EXPECT_EQ(VirtualJoysticks::IsOpen(pad_id), kLifecycle[i].acquired_after) << "step " << i;
  }
  // Released while acquired, as the program does at shutdown.
  pad.reset();
  EXPECT_FALSE(VirtualJoysticks::IsOpen(pad_id));
}

// Our decision where the platform's documentation names no code for it: a controller that
// was unplugged after its device was created cannot be acquired.
TEST_F(AcquireTest, UnpluggedControllerCannotBeAcquired) {
  DevicePtr pad = NewDevice(false);
  ASSERT_TRUE(pad);
  ASSERT_EQ(pad->SetDataFormat(&c_dfDIJoystick2), DI_OK);
  VirtualJoysticks::Detach(pad_id);
  EXPECT_EQ(pad->Acquire(), DIERR_UNPLUGGED);
  EXPECT_EQ(pad->Unacquire(), DI_NOEFFECT);
}

TEST_F(AcquireTest, SetDataFormatTakesOnlyTheDevicesOwnPredefinedFormat) {
  DevicePtr keyboard = NewDevice(true);
  DevicePtr pad = NewDevice(false);
  ASSERT_TRUE(keyboard && pad);
  DIDATAFORMAT malformed = c_dfDIKeyboard;
  malformed.dwSize = 16;
  const DIDATAFORMAT copy = c_dfDIJoystick2;
  struct Case {
    const char* name;
    IDirectInputDevice8A* device;
    const DIDATAFORMAT* format;
    HRESULT expected;
  };
  const Case cases[] = {
      {"KeyboardNull", keyboard.get(), nullptr, DIERR_INVALIDPARAM},
      {"KeyboardMalformed", keyboard.get(), &malformed, DIERR_INVALIDPARAM},
      // Formats of the application's own are valid but not supported by this layer.
      {"KeyboardJoystickFormat", keyboard.get(), &c_dfDIJoystick2, E_NOTIMPL},
      {"ControllerKeyboardFormat", pad.get(), &c_dfDIKeyboard, E_NOTIMPL},
      {"ControllerCopiedFormat", pad.get(), &copy, E_NOTIMPL},
      {"Keyboard", keyboard.get(), &c_dfDIKeyboard, DI_OK},
      {"Controller", pad.get(), &c_dfDIJoystick2, DI_OK},
  };
  for (const Case& c : cases) EXPECT_EQ(c.device->SetDataFormat(c.format), c.expected) << c.name;
}

struct InjectedCase {
  const char* name;
  Call call;
  HRESULT injected;
  bool work_done;
};

class AcquireInjected : public AcquireTest, public testing::WithParamInterface<InjectedCase> {};

// A failure injected into a call leaves the device as it was; an injected success code other
// than S_OK comes back from a call that did its work.
TEST_P(AcquireInjected, FailureChangesNothingAndOtherSuccessStillWorks) {
  const InjectedCase& c = GetParam();
  DevicePtr pad = NewDevice(false);
  ASSERT_TRUE(pad);
  if (c.call == Call::DIAcquire) {
    ASSERT_EQ(pad->SetDataFormat(&c_dfDIJoystick2), DI_OK);
  }

  platform_testing::FailCall(c.call, 0, 1, c.injected);
  const HRESULT hr =
      c.call == Call::DIAcquire ? pad->Acquire() : pad->SetDataFormat(&c_dfDIJoystick2);
  EXPECT_EQ(hr, c.injected);
  EXPECT_EQ(platform_testing::PendingFailures(c.call), 0);

  if (c.call == Call::DIAcquire) {
    EXPECT_EQ(VirtualJoysticks::IsOpen(pad_id), c.work_done);
  } else {
    EXPECT_EQ(pad->Acquire(), c.work_done ? DI_OK : DIERR_INVALIDPARAM);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AcquireInjected,
    testing::Values(InjectedCase{"SetDataFormatFails", Call::DISetDataFormat, E_FAIL, false},
                    InjectedCase{"SetDataFormatNoEffect", Call::DISetDataFormat, DI_NOEFFECT, true},
                    InjectedCase{"AcquireFails", Call::DIAcquire, DIERR_OTHERAPPHASPRIO, false},
                    InjectedCase{"AcquireNoEffect", Call::DIAcquire, DI_NOEFFECT, true}),
    [](const testing::TestParamInfo<InjectedCase>& info) { return std::string(info.param.name); });

TEST_F(AcquireTest, SetCooperativeLevelInjectedResultReplacesSuccess) {
  DevicePtr keyboard = NewDevice(true);
  ASSERT_TRUE(keyboard);
  for (const HRESULT injected : {E_FAIL, DI_NOEFFECT}) {
    platform_testing::FailCall(Call::DISetCooperativeLevel, 0, 1, injected);
    EXPECT_EQ(keyboard->SetCooperativeLevel(TestWindow(), DISCL_NONEXCLUSIVE | DISCL_BACKGROUND),
              injected);
  }
  // An injected success does not turn a refusal into success.
  platform_testing::FailCall(Call::DISetCooperativeLevel, 0, 1, DI_NOEFFECT);
  EXPECT_EQ(keyboard->SetCooperativeLevel(TestWindow(), 0), E_INVALIDARG);
}

}  // namespace
