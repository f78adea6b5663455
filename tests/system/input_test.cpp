// Input::Init on the Linux platform layer: its console lines, the devices it keeps and
// releases, with game controllers attached as SDL virtual joysticks and platform failures
// injected.
#include "input/Input.h"

#include <gtest/gtest.h>
#include <platform_testing.h>

#include <cstdint>
#include <cstring>
#include <iomanip>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "../support/virtual_joysticks.h"

// The window layer is not on this branch yet; this stands in for its GetModuleHandleA and
// gives way to the real one once that is linked.
extern "C" __attribute__((weak)) HMODULE WINAPI GetModuleHandleA(LPCSTR) {
  return reinterpret_cast<HMODULE>(uintptr_t{0x400000});
}

namespace {

using platform_testing::Call;
using platform_testing::Kind;
using platform_testing::LiveObjects;

// Stands in for the main window: the layer takes any non-null handle as a top-level window.
HWND MainWindow() {
  return reinterpret_cast<HWND>(uintptr_t{0x1000});
}

struct Fault {
  Call call;
  int skip;
  HRESULT hr;
};

struct InitCase {
  const char* name;
  std::vector<const char*> pads;
  std::vector<Fault> faults;
  // "{dipad}" stands for the dipad pointer as the console must show it.
  std::string expected;
  // Live after Init: DirectInput objects, devices (a second device is the last controller
  // attached), and whether that controller's SDL joystick is open.
  int live_di;
  int live_devices;
  bool pad_open;
};

void PrintTo(const InitCase& c, std::ostream* os) {
  *os << c.name;
}

const char kKeyboardOk[] = "Input::Init S_OK intiialize \n";
const char kKeyboardFailed[] = "Input::Init Failed intiialize \n";
const char kPadFailed[] = "Input::DIEnumGamePadProc FAILED CreateDevice\n";

const InitCase kInitCases[] = {
    {"NoController", {}, {}, kKeyboardOk, 1, 1, false},
    {"OneController",
     {"Pad One"},
     {},
     std::string(kKeyboardOk) + "Pad One : CONNECT \nInput::Init : dipad={dipad} hRet = 00000000\n",
     1,
     2,
     true},
    // Each controller is created in turn; only the last is kept, configured and reported.
    {"TwoControllers",
     {"Pad One", "Pad Two"},
     {},
     std::string(kKeyboardOk) +
         "Pad One : CONNECT \nPad Two : CONNECT \nInput::Init : dipad={dipad} hRet = 00000000\n",
     1,
     2,
     true},
    {"FirstControllerCannotBeCreated",
     {"Pad One", "Pad Two"},
     {{Call::DICreateDevice, 1, DIERR_OUTOFMEMORY}},
     std::string(kKeyboardOk) + "Pad One : " + kPadFailed +
         "Pad Two : CONNECT \nInput::Init : dipad={dipad} hRet = 00000000\n",
     1,
     2,
     true},
    {"OnlyControllerCannotBeCreated",
     {"Pad One"},
     {{Call::DICreateDevice, 1, DIERR_OUTOFMEMORY}},
     std::string(kKeyboardOk) + "Pad One : " + kPadFailed,
     1,
     1,
     false},
    // A keyboard result other than zero, even a success code, fails the keyboard line; the
    // controllers are set up all the same.
    {"KeyboardCreatedWithNoEffect",
     {"Pad One"},
     {{Call::DICreateDevice, 0, DI_NOEFFECT}},
     std::string(kKeyboardFailed) +
         "Pad One : CONNECT \nInput::Init : dipad={dipad} hRet = 00000000\n",
     1,
     2,
     true},
    {"KeyboardFormatNoEffect",
     {"Pad One"},
     {{Call::DISetDataFormat, 0, DI_NOEFFECT}},
     std::string(kKeyboardFailed) +
         "Pad One : CONNECT \nInput::Init : dipad={dipad} hRet = 00000000\n",
     1,
     2,
     true},
    {"KeyboardCooperationFails",
     {},
     {{Call::DISetCooperativeLevel, 0, E_INVALIDARG}},
     kKeyboardFailed,
     1,
     1,
     false},
    {"KeyboardAcquireFails",
     {"Pad One"},
     {{Call::DIAcquire, 0, DIERR_OTHERAPPHASPRIO}},
     std::string(kKeyboardFailed) +
         "Pad One : CONNECT \nInput::Init : dipad={dipad} hRet = 00000000\n",
     1,
     2,
     true},
    // The controller's three results are ORed: E_NOTIMPL | E_INVALIDARG, the failed format
    // also failing the Acquire with DIERR_INVALIDPARAM.
    {"ControllerCallsFail",
     {"Pad One"},
     {{Call::DISetDataFormat, 1, E_NOTIMPL}, {Call::DISetCooperativeLevel, 1, E_INVALIDARG}},
     std::string(kKeyboardOk) + "Pad One : CONNECT \nInput::Init : dipad={dipad} hRet = 80074057\n",
     1,
     2,
     false},
    {"ControllerAcquireNoEffect",
     {"Pad One"},
     {{Call::DIAcquire, 1, DI_NOEFFECT}},
     std::string(kKeyboardOk) + "Pad One : CONNECT \nInput::Init : dipad={dipad} hRet = 00000001\n",
     1,
     2,
     true},
    {"DirectInput8CreateFails",
     {"Pad One"},
     {{Call::DirectInput8Create, 0, DIERR_OUTOFMEMORY}},
     "Input::Init Failed DirectInput8Create\n",
     0,
     0,
     false},
    // Without a keyboard no controller is looked for.
    {"KeyboardCannotBeCreated",
     {"Pad One"},
     {{Call::DICreateDevice, 0, DIERR_OUTOFMEMORY}},
     "Input::Init Failed CreateDevice GUID_SysKeyboard\n",
     1,
     0,
     false},
};

// At least eight upper-case hexadecimal digits, the whole pointer.
std::string PointerText(const void* pointer) {
  std::ostringstream text;
  text << std::uppercase << std::hex << std::setw(8) << std::setfill('0')
       << reinterpret_cast<uintptr_t>(pointer);
  return text.str();
}

std::string WithPointer(std::string text, const void* pointer) {
  const size_t at = text.find("{dipad}");
  if (at != std::string::npos) text.replace(at, 7, PointerText(pointer));
  return text;
}

class InputInit : public testing::TestWithParam<InitCase> {
 protected:
  void TearDown() override { platform_testing::ClearFailures(); }
  VirtualJoysticks pads;
};

TEST_P(InputInit, PrintsTheOutcomeAndKeepsTheDevices) {
  const InitCase& c = GetParam();
  ASSERT_TRUE(pads.Up()) << SDL_GetError();
  std::vector<SDL_JoystickID> ids;
  for (const char* name : c.pads) {
    ids.push_back(pads.Attach(name));
    ASSERT_GE(ids.back(), 0) << SDL_GetError();
  }
  for (const Fault& f : c.faults) platform_testing::FailCall(f.call, f.skip, 1, f.hr);

  {
    Input input;
    testing::internal::CaptureStdout();
    input.Init(MainWindow());
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(printed, WithPointer(c.expected, input.dipad));
    for (const Fault& f : c.faults)
      EXPECT_EQ(platform_testing::PendingFailures(f.call), 0) << "a fault did not fire";
    EXPECT_EQ(LiveObjects(Kind::DirectInput), c.live_di);
    EXPECT_EQ(LiveObjects(Kind::DirectInputDevice), c.live_devices);
    if (c.live_devices == 2) {
      ASSERT_NE(input.dipad, nullptr);
      DIDEVICEINSTANCEA info{};
      info.dwSize = sizeof(info);
      ASSERT_EQ(input.dipad->GetDeviceInfo(&info), DI_OK);
      EXPECT_STREQ(info.tszProductName, c.pads.back());
    } else {
      EXPECT_EQ(input.dipad, nullptr);
    }
    // A configured and acquired controller has its SDL joystick open.
    if (!ids.empty()) {
      EXPECT_EQ(VirtualJoysticks::IsOpen(ids.back()), c.pad_open);
    }
  }
  EXPECT_EQ(LiveObjects(Kind::DirectInput), 0);
  EXPECT_EQ(LiveObjects(Kind::DirectInputDevice), 0);
  for (SDL_JoystickID id : ids) EXPECT_FALSE(VirtualJoysticks::IsOpen(id));
}

INSTANTIATE_TEST_SUITE_P(Table, InputInit, testing::ValuesIn(kInitCases),
                         [](const testing::TestParamInfo<InitCase>& info) {
                           return std::string(info.param.name);
                         });

// An Input that was never set up creates nothing and releases nothing when it goes, whatever
// its memory held before: construction alone must leave it safe to destroy.
TEST(InputConstruction, DestroyedWithoutInitReleasesNothing) {
  const int di = LiveObjects(Kind::DirectInput), devices = LiveObjects(Kind::DirectInputDevice);
  alignas(Input) unsigned char storage[sizeof(Input)];
  std::memset(storage, 0xA5, sizeof storage);
  Input* input = new (storage) Input;
  EXPECT_EQ(LiveObjects(Kind::DirectInput), di);
  input->~Input();
  EXPECT_EQ(LiveObjects(Kind::DirectInput), di);
  EXPECT_EQ(LiveObjects(Kind::DirectInputDevice), devices);
}

}  // namespace
