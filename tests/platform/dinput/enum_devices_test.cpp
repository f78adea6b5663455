// EnumDevices over SDL's joysticks and CreateDevice from what it reports.
#include "dinput_fixture.h"

namespace {

// The names in `pads` are attached in order and are also the expected result, so a row needs no
// separate expected count. An empty list is a valid row: enumeration must still return DI_OK and
// report nothing.
struct PadCountCase {
  const char* name;
  std::vector<const char*> pads;
};

class EnumGameControllers : public DInputTest, public testing::WithParamInterface<PadCountCase> {};

// One callback per attached controller, in the order SDL lists them, each with its name and
// an instance GUID that CreateDevice turns into a device for that same controller.
TEST_P(EnumGameControllers, ReportsEveryAttachedControllerOnce) {
  for (const char* name : GetParam().pads) ASSERT_GE(pads.Attach(name), 0) << SDL_GetError();

  const std::vector<DIDEVICEINSTANCEA> found = GameControllers();
  // This is an ASSERT because the loop indexes both lists with the same `i`; a shorter `pads` list
  // would be read past its end.
  ASSERT_EQ(found.size(), GetParam().pads.size());
  for (size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(GetParam().pads[i]);
    EXPECT_EQ(found[i].dwSize, sizeof(DIDEVICEINSTANCEA));
    EXPECT_STREQ(found[i].tszProductName, GetParam().pads[i]);
    // Comparing only with earlier records covers each pair once: with two pads, the single
    // comparison is record 1 against record 0.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(found[i].guidInstance, found[j].guidInstance);

    // The device is released at the end of each pass. That matters because TearDown expects the
    // DirectInput object's count to reach 0, and a live device holds a reference to it.
    DevicePtr device = CreateDevice(found[i].guidInstance);
    ASSERT_TRUE(device);
    DIDEVICEINSTANCEA info{};
    // DirectInput reads `dwSize` to learn which version of the structure the caller passes, so it
    // must be set before GetDeviceInfo.
    info.dwSize = sizeof(info);
    ASSERT_EQ(device->GetDeviceInfo(&info), DI_OK);
    EXPECT_STREQ(info.tszProductName, GetParam().pads[i]);
    EXPECT_EQ(info.guidInstance, found[i].guidInstance);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EnumGameControllers,
                         testing::Values(PadCountCase{"None", {}}, PadCountCase{"One", {"Pad One"}},
                                         PadCountCase{"Two", {"Pad One", "Pad Two"}}),
                         [](const testing::TestParamInfo<PadCountCase>& info) {
                           // GoogleTest builds the test's name from this string, so a row's name
                           // must be unique and hold only letters, digits and underscores. Names
                           // with spaces, like those of the pads, would not do here.
                           return std::string(info.param.name);
                         });

// Travels through EnumDevices as the untyped context pointer: the test sets `answer` before the
// call and reads `calls` after it.
struct Counter {
  int calls = 0;
  BOOL answer = DIENUM_CONTINUE;
};

BOOL CALLBACK CountAndAnswer(LPCDIDEVICEINSTANCEA, LPVOID context) {
  Counter* counter = static_cast<Counter*>(context);
  ++counter->calls;
  return counter->answer;
}

// Only DIENUM_STOP ends the enumeration; any other answer goes on.
TEST_F(DInputTest, EnumDevicesStopsOnlyOnStop) {
  // Two pads are needed to tell the answers apart. With one, stopping and continuing would both
  // end after a single call.
  ASSERT_GE(pads.Attach("Pad One"), 0);
  ASSERT_GE(pads.Attach("Pad Two"), 0);
  // DIENUM_STOP is 0 and DIENUM_CONTINUE is 1, so 42 is neither. It must still give two calls,
  // which fails if the layer continues only on an exact DIENUM_CONTINUE.
  for (const BOOL answer : {DIENUM_STOP, DIENUM_CONTINUE, BOOL{42}}) {
    SCOPED_TRACE(answer);
    Counter counter;
    counter.answer = answer;
    EXPECT_EQ(di->EnumDevices(DI8DEVCLASS_GAMECTRL, CountAndAnswer, &counter, DIEDFL_ATTACHEDONLY),
              DI_OK);
    EXPECT_EQ(counter.calls, answer == DIENUM_STOP ? 1 : 2);
  }
}

TEST_F(DInputTest, EnumDevicesRefusesWhatItCannotEnumerate) {
  // With a pad attached, a count of zero calls below shows that the request was refused, not that
  // there was nothing to report.
  ASSERT_GE(pads.Attach("Pad One"), 0);
  struct Case {
    DWORD dev_type;
    bool callback;
    DWORD flags;
    HRESULT expected;
  };
  // The device classes end at DI8DEVCLASS_GAMECTRL, 4, and the device types start at 0x11, so 5
  // and 0x10 fall in the gap between them. Malformed requests give DIERR_INVALIDPARAM, well-formed
  // but unserved ones E_NOTIMPL.
  const Case cases[] = {
      {DI8DEVCLASS_GAMECTRL, false, DIEDFL_ATTACHEDONLY, DIERR_INVALIDPARAM},
      {5, true, DIEDFL_ATTACHEDONLY, DIERR_INVALIDPARAM},
      {0x10, true, DIEDFL_ATTACHEDONLY, DIERR_INVALIDPARAM},
      {0xFF, true, DIEDFL_ATTACHEDONLY, DIERR_INVALIDPARAM},
      {DI8DEVCLASS_GAMECTRL, true, 0x2, DIERR_INVALIDPARAM},
      {DI8DEVCLASS_GAMECTRL, true, 0x80000000, DIERR_INVALIDPARAM},
      // Valid requests this layer does not serve: it knows only the game controllers, and
      // SDL cannot tell force-feedback devices apart without opening them.
      {DI8DEVCLASS_KEYBOARD, true, DIEDFL_ATTACHEDONLY, E_NOTIMPL},
      {DI8DEVCLASS_ALL, true, DIEDFL_ATTACHEDONLY, E_NOTIMPL},
      {DI8DEVTYPE_GAMEPAD, true, DIEDFL_ATTACHEDONLY, E_NOTIMPL},
      {DI8DEVCLASS_GAMECTRL, true, DIEDFL_FORCEFEEDBACK, E_NOTIMPL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.dev_type << " flags " << c.flags);
    Counter counter;
    EXPECT_EQ(di->EnumDevices(c.dev_type, c.callback ? CountAndAnswer : nullptr, &counter, c.flags),
              c.expected);
    EXPECT_EQ(counter.calls, 0);
  }
}

// The instance GUID names the controller, not its place in SDL's list: unplugging the one
// before it changes neither the GUID nor the device it opens.
TEST_F(DInputTest, InstanceGuidsStayWithTheirController) {
  const SDL_JoystickID first = pads.Attach("Pad One");
  ASSERT_GE(first, 0);
  ASSERT_GE(pads.Attach("Pad Two"), 0);
  const GUID second_guid = InstanceOf("Pad Two");
  // A second enumeration must give the same GUID. Without this, a GUID made afresh on each call
  // would look like an effect of the unplugging below.
  EXPECT_EQ(InstanceOf("Pad Two"), second_guid);

  // Pad Two moves from place 1 to place 0 in SDL's list here, so a GUID derived from the place
  // would change.
  VirtualJoysticks::Detach(first);
  const std::vector<DIDEVICEINSTANCEA> found = GameControllers();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].guidInstance, second_guid);
  DevicePtr device = CreateDevice(second_guid);
  ASSERT_TRUE(device);
  DIDEVICEINSTANCEA info{};
  info.dwSize = sizeof(info);
  ASSERT_EQ(device->GetDeviceInfo(&info), DI_OK);
  EXPECT_STREQ(info.tszProductName, "Pad Two");
}

// Controllers are reported as game-controller devices, with the platform's product GUID built
// from the USB vendor and product ids.
TEST_F(DInputTest, DeviceRecordsDescribeTheController) {
  struct Case {
    const char* name;
    SDL_JoystickType type;
    BYTE dev_type;
  };
  const Case cases[] = {{"Gamepad", SDL_JOYSTICK_TYPE_GAMECONTROLLER, DI8DEVTYPE_GAMEPAD},
                        {"Stick", SDL_JOYSTICK_TYPE_UNKNOWN, DI8DEVTYPE_JOYSTICK}};
  // Both pads get the same vendor and product ids, so only the SDL type can account for their
  // different device types. They are attached in table order, which the loop below relies on.
  for (const Case& c : cases) ASSERT_GE(pads.Attach(c.name, c.type, 0x045E, 0x028E), 0);
  const std::vector<DIDEVICEINSTANCEA> found = GameControllers();
  ASSERT_EQ(found.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(GET_DIDEVICE_TYPE(found[i].dwDevType), cases[i].dev_type);
    // The product id fills the high word and the vendor id the low one: 0x028E shifted left by 16,
    // combined with 0x045E, is 0x028E045E.
    EXPECT_EQ(found[i].guidProduct.Data1, 0x028E045Eu);
    // The text fills the last six of the eight bytes of `Data4` and has no terminator, hence
    // memcmp with a length instead of a string comparison.
    EXPECT_EQ(std::memcmp(found[i].guidProduct.Data4 + 2, "PIDVID", 6), 0);
  }
}

TEST_F(DInputTest, CreateDeviceRefusesWhatItCannotCreate) {
  const SDL_JoystickID gone = pads.Attach("Unplugged Pad");
  ASSERT_GE(gone, 0);
  // The GUID has to be read while the pad is still attached, since InstanceOf finds it by
  // enumerating.
  const GUID unplugged = InstanceOf("Unplugged Pad");
  VirtualJoysticks::Detach(gone);
  const GUID unknown = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

  struct Case {
    const char* name;
    const GUID* guid;
    HRESULT expected;
  };
  const Case cases[] = {{"UnknownGuid", &unknown, DIERR_DEVICENOTREG},
                        {"UnpluggedController", &unplugged, DIERR_DEVICENOTREG}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from a non-null value makes the null check below meaningful: CreateDevice itself
    // must have cleared the pointer.
    IDirectInputDevice8A* device = reinterpret_cast<IDirectInputDevice8A*>(uintptr_t{0xDEADBEEF});
    EXPECT_EQ(di->CreateDevice(*c.guid, &device, nullptr), c.expected);
    EXPECT_EQ(device, nullptr);
  }
  // The keyboard GUID is one that CreateDevice accepts, so the null out-pointer is the only reason
  // left for the refusal.
  EXPECT_EQ(di->CreateDevice(GUID_SysKeyboard, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(platform_testing::LiveObjects(platform_testing::Kind::DirectInputDevice), 0);
}

TEST_F(DInputTest, CreateDeviceInjectedFailureCreatesNothing) {
  platform_testing::FailCall(platform_testing::Call::DICreateDevice, 0, 1, DIERR_OUTOFMEMORY);
  IDirectInputDevice8A* device = reinterpret_cast<IDirectInputDevice8A*>(uintptr_t{0xDEADBEEF});
  EXPECT_EQ(di->CreateDevice(GUID_SysKeyboard, &device, nullptr), DIERR_OUTOFMEMORY);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(platform_testing::LiveObjects(platform_testing::Kind::DirectInputDevice), 0);
  // Only the one call was scheduled to fail.
  DevicePtr keyboard = CreateDevice(GUID_SysKeyboard);
  EXPECT_TRUE(keyboard);
}

}  // namespace
