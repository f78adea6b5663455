// SetCooperativeLevel over every combination of the four access flags, for the keyboard and a
// game controller, with a top-level window, a child window and none.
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
// A child window is refused for every valid combination; for a controller that is unverified
// and follows the keyboard.
const FlagTable kChildWindow = {ARG, ARG, ARG, ARG, ARG, HND, HND, ARG,
                                ARG, HND, HND, ARG, ARG, ARG, ARG, ARG};

enum class Window { kTopLevel, kChild, kNone };

// A real child window, in a top-level window of its own class; both go when it does.
class ChildWindow {
 public:
  HWND Create() {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    if (!RegisterClassExA(&wc)) return nullptr;
    parent_ = CreateWindowExA(0, kClass, "parent", WS_OVERLAPPEDWINDOW, 0, 0, 240, 180, nullptr,
                              nullptr, wc.hInstance, nullptr);
    return CreateWindowExA(0, kClass, "child", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, parent_,
                           nullptr, wc.hInstance, nullptr);
  }
  ~ChildWindow() {
    if (parent_) DestroyWindow(parent_);
    UnregisterClassA(kClass, GetModuleHandleA(nullptr));
  }

 private:
  static constexpr const char* kClass = "dinput child test";
  HWND parent_ = nullptr;
};

struct CoopCase {
  const char* name;
  bool keyboard;
  Window window;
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
  ChildWindow child;
  HWND hwnd = c.window == Window::kTopLevel ? TestWindow() : nullptr;
  if (c.window == Window::kChild) {
    hwnd = child.Create();
    ASSERT_NE(hwnd, nullptr) << "error " << GetLastError();
  }
  for (DWORD flags = 0; flags < 16; ++flags)
    EXPECT_EQ(device->SetCooperativeLevel(hwnd, flags), (*c.expected)[flags]) << "flags " << flags;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CooperativeLevel,
    testing::Values(CoopCase{"KeyboardTopLevel", true, Window::kTopLevel, &kKeyboardTopLevel},
                    CoopCase{"KeyboardNoWindow", true, Window::kNone, &kKeyboardNoWindow},
                    CoopCase{"ControllerTopLevel", false, Window::kTopLevel, &kControllerTopLevel},
                    CoopCase{"ControllerNoWindow", false, Window::kNone, &kControllerNoWindow},
                    CoopCase{"KeyboardChildWindow", true, Window::kChild, &kChildWindow},
                    CoopCase{"ControllerChildWindow", false, Window::kChild, &kChildWindow}),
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
