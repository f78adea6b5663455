// The predefined data formats: their records, and objects that all fit their device state.
#include "dinput_fixture.h"

namespace {

struct FormatCase {
  const char* name;
  const DIDATAFORMAT* format;
  DWORD flags;
  DWORD data_size;
  DWORD objects;
};

class PredefinedFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(PredefinedFormat, RecordMatchesThePlatform) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(c.format->dwSize, sizeof(DIDATAFORMAT));
  EXPECT_EQ(c.format->dwObjSize, sizeof(DIOBJECTDATAFORMAT));
  EXPECT_EQ(c.format->dwFlags, c.flags);
  EXPECT_EQ(c.format->dwDataSize, c.data_size);
  EXPECT_EQ(c.format->dwNumObjs, c.objects);
  ASSERT_NE(c.format->rgodf, nullptr);
}

// Every object lies inside the state and no two objects share a byte.
TEST_P(PredefinedFormat, ObjectsTileTheState) {
  const DIDATAFORMAT& format = *GetParam().format;
  std::vector<int> owner(format.dwDataSize, -1);
  for (DWORD i = 0; i < format.dwNumObjs; ++i) {
    const DIOBJECTDATAFORMAT& object = format.rgodf[i];
    const DWORD width = (object.dwType & DIDFT_BUTTON) ? 1 : 4;
    ASSERT_LE(object.dwOfs + width, format.dwDataSize) << "object " << i;
    EXPECT_TRUE(object.dwType & DIDFT_OPTIONAL) << "object " << i;
    for (DWORD b = object.dwOfs; b < object.dwOfs + width; ++b) {
      EXPECT_EQ(owner[b], -1) << "objects " << owner[b] << " and " << i << " overlap";
      owner[b] = static_cast<int>(i);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PredefinedFormat,
    testing::Values(FormatCase{"Keyboard", &c_dfDIKeyboard, DIDF_RELAXIS, 256, 256},
                    // 164 objects and the 272-byte DIJOYSTATE2: unverified, the counts come
                    // from the platform's headers.
                    FormatCase{"Joystick2", &c_dfDIJoystick2, DIDF_ABSAXIS, 272, 164}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(PredefinedFormatObjects, KeyboardHasOneButtonPerKeyAtItsScanCode) {
  for (DWORD key = 0; key < 256; ++key) {
    const DIOBJECTDATAFORMAT& object = c_dfDIKeyboard.rgodf[key];
    EXPECT_EQ(object.dwOfs, key);
    EXPECT_EQ(object.pguid, &GUID_Key);
    EXPECT_EQ(object.dwType & DIDFT_BUTTON, DWORD{DIDFT_BUTTON});
    EXPECT_EQ(object.dwType & DIDFT_INSTANCEMASK, DWORD(DIDFT_MAKEINSTANCE(key)));
  }
}

// Position, velocity, acceleration and force each have six axes and two sliders, next to the
// four hats and 128 buttons of DIJOYSTATE2.
TEST(PredefinedFormatObjects, Joystick2ObjectsMatchDIJOYSTATE2) {
  int axes[5] = {};
  int povs = 0;
  int buttons = 0;
  for (DWORD i = 0; i < c_dfDIJoystick2.dwNumObjs; ++i) {
    const DIOBJECTDATAFORMAT& object = c_dfDIJoystick2.rgodf[i];
    if (object.dwType & DIDFT_AXIS) {
      ++axes[object.dwFlags >> 8];
    } else if (object.dwType & DIDFT_POV) {
      EXPECT_EQ(object.pguid, &GUID_POV);
      ++povs;
    } else if (object.dwType & DIDFT_BUTTON) {
      EXPECT_GE(object.dwOfs, offsetof(DIJOYSTATE2, rgbButtons));
      ++buttons;
    }
  }
  EXPECT_EQ(axes[DIDOI_ASPECTPOSITION >> 8], 8);
  EXPECT_EQ(axes[DIDOI_ASPECTVELOCITY >> 8], 8);
  EXPECT_EQ(axes[DIDOI_ASPECTACCEL >> 8], 8);
  EXPECT_EQ(axes[DIDOI_ASPECTFORCE >> 8], 8);
  EXPECT_EQ(povs, 4);
  EXPECT_EQ(buttons, 128);
  EXPECT_EQ(c_dfDIJoystick2.rgodf[0].pguid, &GUID_XAxis);
  EXPECT_EQ(c_dfDIJoystick2.rgodf[0].dwOfs, offsetof(DIJOYSTATE2, lX));
}

}  // namespace
