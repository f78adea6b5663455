// The main window's procedure and message pump on the real window layer, and the main loop's
// first pass.
#include <gtest/gtest.h>
#include <platform_testing.h>

#include <cstdio>
#include <cstdlib>

#include "app/App.h"
#include "system_fixture.h"
#include "window/Window.h"

namespace {

// What reached DefWindowProcA from one WndProc call, and what WndProc returned.
struct Outcome {
  LRESULT result;
  std::vector<MSG> defaults;
  bool quit;  // a WM_QUIT waits in the queue
};

class WindowProcedure : public SystemFixture {
 protected:
  Outcome Call(UINT msg, WPARAM wParam, LPARAM lParam) {
    DrainQueue();
    Outcome o;
    platform_testing::RecordDefWindowProcCalls(true);
    o.result = WndProc(TheWindow().hwnd, msg, wParam, lParam);
    o.defaults = platform_testing::TakeDefWindowProcCalls();
    platform_testing::RecordDefWindowProcCalls(false);
    MSG m;
    o.quit = PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && m.message == WM_QUIT;
    return o;
  }

  static void DrainQueue() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
};

TEST_F(WindowProcedure, SystemCommands) {
  struct Case {
    WPARAM command;
    bool toDefault;
  } cases[] = {
      {SC_SCREENSAVE, false},         {SC_SCREENSAVE | 0x7, false}, {SC_MONITORPOWER, false},
      {SC_MONITORPOWER | 0xF, false}, {SC_MINIMIZE, true},          {SC_KEYMENU, true},
      {SC_MAXIMIZE | 0x2, true},
  };
  for (const Case& c : cases) {
    const Outcome o = Call(WM_SYSCOMMAND, c.command, 2);
    if (c.toDefault) {
      ASSERT_EQ(o.defaults.size(), 1u) << std::hex << c.command;
      EXPECT_EQ(o.defaults[0].message, static_cast<UINT>(WM_SYSCOMMAND));
      EXPECT_EQ(o.defaults[0].wParam, c.command);
      EXPECT_EQ(o.defaults[0].lParam, 2);
    } else {
      EXPECT_EQ(o.result, 0);
      EXPECT_TRUE(o.defaults.empty()) << std::hex << c.command;
    }
    EXPECT_FALSE(o.quit);
  }
}

TEST_F(WindowProcedure, CloseCommandEndsInAQuitRequestAndKeepsTheWindow) {
  const Outcome o = Call(WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_FALSE(o.defaults.empty());
  EXPECT_EQ(o.defaults[0].wParam, static_cast<WPARAM>(SC_CLOSE));
  EXPECT_TRUE(o.quit);
  EXPECT_TRUE(IsWindow(TheWindow().hwnd)) << "WM_CLOSE must not destroy the window";
}

TEST_F(WindowProcedure, KeysAndCloseMessages) {
  Outcome o = Call(WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  EXPECT_TRUE(o.quit);
  ASSERT_EQ(o.defaults.size(), 1u) << "Esc still takes the default path";
  EXPECT_EQ(o.defaults[0].wParam, static_cast<WPARAM>(VK_ESCAPE));

  o = Call(WM_KEYDOWN, 'A', 0x001E0001);
  EXPECT_FALSE(o.quit);
  EXPECT_EQ(o.defaults.size(), 1u);

  for (UINT msg : {WM_CLOSE, WM_DESTROY}) {
    o = Call(msg, 0, 0);
    EXPECT_EQ(o.result, 0);
    EXPECT_TRUE(o.quit);
    EXPECT_TRUE(o.defaults.empty());
  }
}

TEST_F(WindowProcedure, InputMethodShowsNoWindowsOfItsOwn) {
  const LPARAM all = static_cast<LPARAM>(static_cast<DWORD>(0xC000000F));
  const Outcome o = Call(WM_IME_SETCONTEXT, 1, all | 0x100);
  ASSERT_EQ(o.defaults.size(), 1u);
  EXPECT_EQ(static_cast<DWORD>(o.defaults[0].lParam), 0x100u);
  EXPECT_EQ(o.defaults[0].wParam, 1u);
}

TEST_F(WindowProcedure, PumpReturnsAtOnceOnAnEmptyQueue) {
  DrainQueue();
  EXPECT_FALSE(TheWindow().PumpMessages());
}

TEST_F(WindowProcedure, PumpStopsAtTheQuitMessageAndLeavesTheRestQueued) {
  DrainQueue();
  PostMessageA(TheWindow().hwnd, WM_QUIT, 0, 0);
  PostMessageA(TheWindow().hwnd, WM_USER + 7, 0, 0);
  EXPECT_TRUE(TheWindow().PumpMessages());
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 7));
}

TEST_F(WindowProcedure, EscapeKeyEndsThePumpWithinTheSameCall) {
  DrainQueue();
  PostMessageA(TheWindow().hwnd, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  EXPECT_TRUE(TheWindow().PumpMessages());
}

TEST_F(WindowProcedure, QuitBeforeTheFirstPassDrawsNoFrame) {
  App app;
  app.wnd = TheWindow();
  DrainQueue();
  PostQuitMessage(0);
  testing::internal::CaptureStdout();
  app.Run();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(app.state, 0) << "the start pass never ran";
}

// Creates one window and checks its client and outer rectangles; 0 when all is as asked.
int CreateAndCheck(const char* title, bool windowed) {
  Window w;
  w.Create(title, 640, 480, windowed);
  RECT client, outer;
  if (!w.hwnd || !GetClientRect(w.hwnd, &client) || !GetWindowRect(w.hwnd, &outer)) return 1;
  if (client.right != 640 || client.bottom != 480 || w.width != 640 || w.height != 480) return 2;
  if (outer.left != 0 || outer.top != 0) return 3;
  const bool bare = outer.right == 640 && outer.bottom == 480;
  if (bare == windowed) return 4;  // only the overlapped window has a frame
  // ShowCursor returns the new display count: 0 here means it was -1, hidden.
  if ((ShowCursor(TRUE) == 0) == windowed) return 5;
  return 0;
}

// A process registers the window class once, so each of these runs in a process of its own.
TEST(WindowCreation, PopupIsBareAtTheTopLeftAndHidesTheCursor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(CreateAndCheck("popup", false)), testing::ExitedWithCode(0), "");
}

TEST(WindowCreation, OverlappedHasAFrameAroundTheAskedClientArea) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(CreateAndCheck("overlapped", true)), testing::ExitedWithCode(0), "");
}

}  // namespace
