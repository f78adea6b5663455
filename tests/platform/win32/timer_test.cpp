// timeGetTime and Sleep.
#include <mmsystem.h>
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(TimeGetTime, NeverRunsBackwardAndCountsSleptMilliseconds) {
  DWORD previous = timeGetTime();
  for (int i = 0; i < 1000; ++i) {
    Sleep(0);
    const DWORD now = timeGetTime();
    // Differences, as callers take them, so that a wrap would not count as going back.
    ASSERT_LT(now - previous, 1000u);
    previous = now;
  }
  const DWORD before = timeGetTime();
  Sleep(25);
  // Both readings are truncated to whole milliseconds, so 25 ms may show as 24.
  EXPECT_GE(timeGetTime() - before, 24u);
}

}  // namespace
