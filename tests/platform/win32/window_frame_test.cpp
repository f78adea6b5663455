// AdjustWindowRectEx and SetRect: the frame each supported style adds, and the refusals.
#include <windows.h>

#include <gtest/gtest.h>

#include "win32/last_error.h"

namespace {

struct AdjustCase {
  const char* name;
  DWORD style;
  BOOL menu;
  DWORD ex_style;
  BOOL result;
  RECT expected;  // from the rectangle (10, 20, 110, 220)
};

// The overlapped frame is that of Windows 10 at 96 DPI: 8 pixels of sizing frame on the
// left, right and bottom, 31 (frame and caption) on top. The behaviours list marks these
// numbers unverified; they follow the documentation's description of the frame.
const AdjustCase kAdjustCases[] = {
    {"overlapped, windowed ex-styles",
     WS_OVERLAPPEDWINDOW,
     FALSE,
     WS_EX_APPWINDOW | WS_EX_WINDOWEDGE,
     TRUE,
     {2, -11, 118, 228}},
    {"overlapped visible, no ex-style",
     WS_OVERLAPPEDWINDOW | WS_VISIBLE,
     FALSE,
     0,
     TRUE,
     {2, -11, 118, 228}},
    {"popup", WS_POPUP, FALSE, WS_EX_APPWINDOW, TRUE, {10, 20, 110, 220}},
    {"popup visible", WS_POPUP | WS_VISIBLE, FALSE, 0, TRUE, {10, 20, 110, 220}},
    {"plain overlapped", WS_OVERLAPPED, FALSE, 0, FALSE, {10, 20, 110, 220}},
    {"overlapped without sizing frame",
     WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME,
     FALSE,
     0,
     FALSE,
     {10, 20, 110, 220}},
    {"popup with border", WS_POPUP | WS_BORDER, FALSE, 0, FALSE, {10, 20, 110, 220}},
    {"child", WS_CHILD, FALSE, 0, FALSE, {10, 20, 110, 220}},
    {"menu", WS_OVERLAPPEDWINDOW, TRUE, 0, FALSE, {10, 20, 110, 220}},
    {"topmost ex-style", WS_POPUP, FALSE, 0x00000008L, FALSE, {10, 20, 110, 220}},
};

TEST(AdjustWindowRectEx, GrowsByTheFrameOfTheStyleOrRefuses) {
  for (const AdjustCase& c : kAdjustCases) {
    SCOPED_TRACE(c.name);
    RECT rect;
    ASSERT_TRUE(SetRect(&rect, 10, 20, 110, 220));
    plat::SetLastErrorCode(0);
    EXPECT_EQ(AdjustWindowRectEx(&rect, c.style, c.menu, c.ex_style), c.result);
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
    EXPECT_EQ(GetLastError(), c.result ? 0u : static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  }
}

TEST(AdjustWindowRectEx, RefusesANullRectangle) {
  EXPECT_FALSE(AdjustWindowRectEx(nullptr, WS_POPUP, FALSE, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
}

}  // namespace
