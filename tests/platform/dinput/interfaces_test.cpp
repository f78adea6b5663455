// QueryInterface and reference counts of the DirectInput object and its devices.
#include "dinput_fixture.h"

namespace {

struct QueryCase {
  const char* name;
  bool device;
  const IID* iid;
  bool supported;
};

const QueryCase kQueryCases[] = {
    {"DirectInputAsIUnknown", false, &__uuidof(IUnknown), true},
    {"DirectInputAsItself", false, &IID_IDirectInput8A, true},
    {"DirectInputAsDevice", false, &IID_IDirectInputDevice8A, false},
    {"DeviceAsIUnknown", true, &__uuidof(IUnknown), true},
    {"DeviceAsItself", true, &IID_IDirectInputDevice8A, true},
    {"DeviceAsDirectInput", true, &IID_IDirectInput8A, false},
};

class QueryInterface : public DInputTest, public testing::WithParamInterface<QueryCase> {};

// A supported interface is the same object with one more reference; any other is refused
// with a null out-pointer and no reference taken.
TEST_P(QueryInterface, HandsOutOnlyTheObjectsInterfaces) {
  const QueryCase& c = GetParam();
  DevicePtr keyboard = CreateDevice(GUID_SysKeyboard);
  ASSERT_TRUE(keyboard);
  IUnknown* object = c.device ? static_cast<IUnknown*>(keyboard.get()) : di;

  void* out = reinterpret_cast<void*>(uintptr_t{0xDEADBEEF});
  EXPECT_EQ(object->QueryInterface(*c.iid, &out), c.supported ? S_OK : E_NOINTERFACE);
  if (c.supported) {
    EXPECT_EQ(out, static_cast<void*>(object));
    EXPECT_EQ(object->Release(), 1u + (c.device ? 0u : 1u));  // the device holds di too
  } else {
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(object->QueryInterface(*c.iid, nullptr), E_POINTER);
}

INSTANTIATE_TEST_SUITE_P(Table, QueryInterface, testing::ValuesIn(kQueryCases),
                         [](const testing::TestParamInfo<QueryCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(DInputTest, QueryInterfaceInjectedFailureHandsOutNothing) {
  platform_testing::FailCall(platform_testing::Call::QueryInterface, 0, 1, E_OUTOFMEMORY);
  void* out = reinterpret_cast<void*>(uintptr_t{0xDEADBEEF});
  EXPECT_EQ(di->QueryInterface(IID_IDirectInput8A, &out), E_OUTOFMEMORY);
  EXPECT_EQ(out, nullptr);
}

// Each device holds one reference to its DirectInput object until it is released, and every
// object is counted live exactly as long as it exists.
TEST_F(DInputTest, DevicesHoldTheirDirectInputObject) {
  using platform_testing::Kind;
  using platform_testing::LiveObjects;
  ASSERT_GE(pads.Attach("Pad"), 0);
  DevicePtr keyboard = CreateDevice(GUID_SysKeyboard);
  DevicePtr pad = CreateDevice(InstanceOf("Pad"));
  ASSERT_TRUE(keyboard && pad);
  EXPECT_EQ(LiveObjects(Kind::DirectInputDevice), 2);
  EXPECT_EQ(di->AddRef(), 4u);
  EXPECT_EQ(di->Release(), 3u);
  pad.reset();
  EXPECT_EQ(LiveObjects(Kind::DirectInputDevice), 1);
  EXPECT_EQ(di->AddRef(), 3u);
  EXPECT_EQ(di->Release(), 2u);
  EXPECT_EQ(keyboard->AddRef(), 2u);
  EXPECT_EQ(keyboard->Release(), 1u);
}

}  // namespace
