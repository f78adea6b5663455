// What the DirectInput layer's tests share: stand-in handles, a DirectInput object per test
// with controllers attached on demand, and a leak check when the test ends.
#pragma once

#include <dinput.h>
#include <gtest/gtest.h>
#include <platform_testing.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../support/virtual_joysticks.h"

// The layer only refuses a null instance handle; any other value stands for the program.
inline HINSTANCE TestInstance() {
  return reinterpret_cast<HINSTANCE>(uintptr_t{0x400000});
}

// Stands in for the program's top-level window: the layer refuses child windows, and any other
// non-null handle serves.
inline HWND TestWindow() {
  return reinterpret_cast<HWND>(uintptr_t{0x1000});
}

struct ReleaseDevice {
  void operator()(IDirectInputDevice8A* device) const { device->Release(); }
};
using DevicePtr = std::unique_ptr<IDirectInputDevice8A, ReleaseDevice>;

inline BOOL CALLBACK CollectDevice(LPCDIDEVICEINSTANCEA instance, LPVOID found) {
  static_cast<std::vector<DIDEVICEINSTANCEA>*>(found)->push_back(*instance);
  return DIENUM_CONTINUE;
}

class DInputTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pads.Up()) << SDL_GetError();
    ASSERT_EQ(DirectInput8Create(TestInstance(), 0x0800, IID_IDirectInput8A,
                                 reinterpret_cast<void**>(&di), nullptr),
              DI_OK);
  }

  // Every device must be gone by now, so the DirectInput object goes with this release.
  void TearDown() override {
    platform_testing::ClearFailures();
    if (di) {
      EXPECT_EQ(di->Release(), 0u);
    }
    EXPECT_EQ(platform_testing::LiveObjects(platform_testing::Kind::DirectInput), 0);
    EXPECT_EQ(platform_testing::LiveObjects(platform_testing::Kind::DirectInputDevice), 0);
  }

  std::vector<DIDEVICEINSTANCEA> GameControllers() {
    std::vector<DIDEVICEINSTANCEA> found;
    EXPECT_EQ(di->EnumDevices(DI8DEVCLASS_GAMECTRL, CollectDevice, &found, DIEDFL_ATTACHEDONLY),
              DI_OK);
    return found;
  }

  // The instance GUID DirectInput reports for the controller named `name`.
  GUID InstanceOf(const char* name) {
    for (const DIDEVICEINSTANCEA& info : GameControllers())
      if (std::strcmp(info.tszProductName, name) == 0) return info.guidInstance;
    ADD_FAILURE() << name << " was not enumerated";
    return GUID{};
  }

  DevicePtr CreateDevice(REFGUID guid) {
    IDirectInputDevice8A* device = nullptr;
    EXPECT_EQ(di->CreateDevice(guid, &device, nullptr), DI_OK);
    return DevicePtr(device);
  }

  VirtualJoysticks pads;
  IDirectInput8A* di = nullptr;
};
