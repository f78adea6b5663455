// DirectInput8Create: the program's arguments, wrong ones, injected failures, and SDL's
// joystick subsystem living exactly as long as the objects that need it.
#include <SDL.h>

#include "dinput_fixture.h"

namespace {

using platform_testing::Call;
using platform_testing::Kind;
using platform_testing::LiveObjects;

// The DirectInput 7 interface, which a DirectInput 8 object does not hand out.
constexpr GUID kIIDDirectInput7A = {
    0x9A4CB684, 0x236D, 0x11D3, {0x8E, 0x9D, 0x00, 0xC0, 0x4F, 0x68, 0x44, 0xAE}};

// An outer object for aggregation; the layer must refuse it without calling it.
struct OuterObject final : IUnknown {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

void* const kUnwritten = reinterpret_cast<void*>(uintptr_t{0xDEADBEEF});

struct CreateCase {
  const char* name;
  bool instance;
  DWORD version;
  const IID* iid;
  bool out;
  bool outer;
  HRESULT expected;
};

const CreateCase kCreateCases[] = {
    {"Program", true, 0x0800, &IID_IDirectInput8A, true, false, DI_OK},
    // Not in the table of platform results: IUnknown is the one other interface the object has.
    {"IUnknown", true, 0x0800, &__uuidof(IUnknown), true, false, DI_OK},
    {"BetaVersion", true, 0x07FF, &IID_IDirectInput8A, true, false, DIERR_BETADIRECTINPUTVERSION},
    {"NewerVersion", true, 0x0801, &IID_IDirectInput8A, true, false, DIERR_OLDDIRECTINPUTVERSION},
    {"VersionZero", true, 0, &IID_IDirectInput8A, true, false, DIERR_NOTINITIALIZED},
    {"NullInstance", false, 0x0800, &IID_IDirectInput8A, true, false, DIERR_INVALIDPARAM},
    {"NullOut", true, 0x0800, &IID_IDirectInput8A, false, false, E_POINTER},
    {"DirectInput7Interface", true, 0x0800, &kIIDDirectInput7A, true, false, DIERR_NOINTERFACE},
    {"DeviceInterface", true, 0x0800, &IID_IDirectInputDevice8A, true, false, DIERR_NOINTERFACE},
    // Not in the table of platform results: our layer does not aggregate, and says so with
    // the platform's code for it.
    {"Aggregated", true, 0x0800, &IID_IDirectInput8A, true, true, DIERR_NOAGGREGATION},
};

class DirectInput8CreateArguments : public testing::TestWithParam<CreateCase> {};

TEST_P(DirectInput8CreateArguments, ReturnsThePlatformsResultAndNullsOutOnFailure) {
  const CreateCase& c = GetParam();
  OuterObject outer;
  void* out = kUnwritten;
  const HRESULT hr = DirectInput8Create(c.instance ? TestInstance() : nullptr, c.version, *c.iid,
                                        c.out ? &out : nullptr, c.outer ? &outer : nullptr);
  EXPECT_EQ(hr, c.expected);
  if (SUCCEEDED(c.expected)) {
    ASSERT_NE(out, nullptr);
    ASSERT_NE(out, kUnwritten);
    EXPECT_EQ(LiveObjects(Kind::DirectInput), 1);
    EXPECT_EQ(static_cast<IUnknown*>(out)->Release(), 0u);
  } else if (c.out) {
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(LiveObjects(Kind::DirectInput), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, DirectInput8CreateArguments, testing::ValuesIn(kCreateCases),
                         [](const testing::TestParamInfo<CreateCase>& info) {
                           return std::string(info.param.name);
                         });

struct InjectedCase {
  const char* name;
  HRESULT injected;
  bool creates;
};

class DirectInput8CreateInjected : public testing::TestWithParam<InjectedCase> {
 protected:
  void TearDown() override { platform_testing::ClearFailures(); }
};

TEST_P(DirectInput8CreateInjected, FailsCleanlyOrDoesTheWorkAndReturnsTheCode) {
  const InjectedCase& c = GetParam();
  platform_testing::FailCall(Call::DirectInput8Create, 0, 1, c.injected);
  void* out = kUnwritten;
  EXPECT_EQ(DirectInput8Create(TestInstance(), 0x0800, IID_IDirectInput8A, &out, nullptr),
            c.injected);
  EXPECT_EQ(platform_testing::PendingFailures(Call::DirectInput8Create), 0);
  if (c.creates) {
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(static_cast<IUnknown*>(out)->Release(), 0u);
  } else {
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(LiveObjects(Kind::DirectInput), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, DirectInput8CreateInjected,
                         testing::Values(InjectedCase{"OutOfMemory", DIERR_OUTOFMEMORY, false},
                                         InjectedCase{"Generic", DIERR_GENERIC, false},
                                         InjectedCase{"NoEffect", DI_NOEFFECT, true}),
                         [](const testing::TestParamInfo<InjectedCase>& info) {
                           return std::string(info.param.name);
                         });

// A device keeps its DirectInput object, and with it SDL's joystick subsystem, alive: the
// controller stays open after the DirectInput object is released first, and SDL stops only
// with the last of them. (Which of the two the platform's Release reports 0 for in this order
// is not confirmed; holding the object is what keeps the device usable.)
TEST(DirectInputLifetime, DevicesKeepSdlUpUntilTheLastOneIsReleased) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u) << "another test left SDL's joysticks running";
  IDirectInput8A* di = nullptr;
  ASSERT_EQ(DirectInput8Create(TestInstance(), 0x0800, IID_IDirectInput8A,
                               reinterpret_cast<void**>(&di), nullptr),
            DI_OK);
  EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0u);

  // Attached while the DirectInput object holds SDL up; gone again when SDL stops.
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.name = "Lifetime Pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);

  std::vector<DIDEVICEINSTANCEA> found;
  ASSERT_EQ(di->EnumDevices(DI8DEVCLASS_GAMECTRL, CollectDevice, &found, DIEDFL_ATTACHEDONLY),
            DI_OK);
  ASSERT_EQ(found.size(), 1u);
  IDirectInputDevice8A* pad = nullptr;
  ASSERT_EQ(di->CreateDevice(found[0].guidInstance, &pad, nullptr), DI_OK);
  ASSERT_EQ(pad->SetDataFormat(&c_dfDIJoystick2), DI_OK);
  ASSERT_EQ(pad->Acquire(), DI_OK);

  EXPECT_NE(di->Release(), 0u);
  EXPECT_EQ(LiveObjects(Kind::DirectInput), 1);
  EXPECT_TRUE(VirtualJoysticks::IsOpen(id));

  EXPECT_EQ(pad->Release(), 0u);
  EXPECT_EQ(LiveObjects(Kind::DirectInputDevice), 0);
  EXPECT_EQ(LiveObjects(Kind::DirectInput), 0);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0u);
}

}  // namespace
