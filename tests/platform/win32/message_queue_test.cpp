// PeekMessageA, PostMessageA, PostQuitMessage, SendMessageA, DispatchMessageA and
// TranslateMessage: the thread's queue of posted messages.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/test_window.h"
#include "win32/last_error.h"

namespace win32_test {
namespace {

using MessageQueueTest = WindowTest;

TEST_F(MessageQueueTest, EmptyQueueReturnsFalse) {
  MakeWindow();
  Drain();
  MSG msg = {};
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueueTest, PostedMessagesComeBackInOrderWithTheirArguments) {
  HWND hwnd = MakeWindow();
  Drain();
  const MSG kPosted[] = {{hwnd, WM_USER, 1, 10, 0, {}},
                         {nullptr, WM_USER + 1, 2, 20, 0, {}},
                         {hwnd, WM_KEYDOWN, VK_F5, 0x003F0001, 0, {}},
                         {hwnd, WM_USER, 3, -30, 0, {}}};
  for (const MSG& m : kPosted) ASSERT_TRUE(PostMessageA(m.hwnd, m.message, m.wParam, m.lParam));
  const std::vector<MSG> drained = Drain();
  ASSERT_EQ(drained.size(), std::size(kPosted));
  for (size_t i = 0; i < drained.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drained[i].hwnd, kPosted[i].hwnd);
    EXPECT_EQ(drained[i].message, kPosted[i].message);
    EXPECT_EQ(drained[i].wParam, kPosted[i].wParam);
    EXPECT_EQ(drained[i].lParam, kPosted[i].lParam);
  }
  // Posting calls no window procedure.
  EXPECT_TRUE(TakeReceived().empty());
}

TEST_F(MessageQueueTest, NoRemoveLeavesTheMessageWaiting) {
  MakeWindow();
  Drain();
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER, 7, 0));
  MSG msg = {};
  for (int peek = 0; peek < 2; ++peek) {
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  }
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, FiltersByWindowAndRange) {
  HWND a = MakeWindow(WS_POPUP);
  HWND b = MakeWindow(WS_POPUP);
  Drain();
  ASSERT_TRUE(PostMessageA(b, WM_USER + 1, 0, 0));
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, 0, 0));
  ASSERT_TRUE(PostMessageA(a, WM_USER + 3, 0, 0));
  ASSERT_TRUE(PostMessageA(a, WM_USER + 4, 0, 0));

  struct {
    const char* name;
    HWND hwnd;
    UINT first, last;
    UINT expected;  // 0: nothing matches
  } const kFilters[] = {
      {"window a", a, 0, 0, WM_USER + 3},
      {"window b", b, 0, 0, WM_USER + 1},
      {"any window or thread", nullptr, 0, 0, WM_USER + 1},
      {"thread messages only", reinterpret_cast<HWND>(-1), 0, 0, WM_USER + 2},
      {"range", nullptr, WM_USER + 2, WM_USER + 4, WM_USER + 2},
      {"window a and range", a, WM_USER + 4, WM_USER + 9, WM_USER + 4},
      {"range of nothing waiting", nullptr, WM_KEYDOWN, WM_KEYUP, 0},
  };
  for (const auto& f : kFilters) {
    SCOPED_TRACE(f.name);
    MSG msg = {};
    ASSERT_EQ(PeekMessageA(&msg, f.hwnd, f.first, f.last, PM_NOREMOVE), f.expected != 0);
    if (f.expected) {
      EXPECT_EQ(msg.message, f.expected);
    }
  }

  MSG msg = {};
  ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 3));
  EXPECT_EQ(MessagesOf(Drain()), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 4}));
}

TEST_F(MessageQueueTest, RefusesUnknownWindowsAndFlags) {
  HWND hwnd = MakeWindow();
  Drain();
  ASSERT_TRUE(PostMessageA(hwnd, WM_USER, 0, 0));
  HWND stranger = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x4242));
  MSG msg = {};
  plat::SetLastErrorCode(0);
  EXPECT_FALSE(PeekMessageA(&msg, stranger, 0, 0, PM_REMOVE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  plat::SetLastErrorCode(0);
  EXPECT_FALSE(PostMessageA(stranger, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  plat::SetLastErrorCode(0);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | 0x00800000));  // PM_QS_INPUT
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(MessagesOf(Drain()), std::vector<UINT>{WM_USER});
}

TEST_F(MessageQueueTest, QuitFromPostQuitMessageWaitsForPostedMessages) {
  HWND hwnd = MakeWindow();
  Drain();
  PostQuitMessage(3);
  ASSERT_TRUE(PostMessageA(hwnd, WM_USER, 0, 0));
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 1, 0, 0));
  MSG msg = {};
  // A filter that excludes the posted messages lets the quit through at once.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  // A window filter never takes the quit, which belongs to no window.
  EXPECT_FALSE(PeekMessageA(&msg, hwnd, WM_QUIT, WM_QUIT, PM_NOREMOVE));

  const std::vector<MSG> drained = Drain();
  EXPECT_EQ(MessagesOf(drained), (std::vector<UINT>{WM_USER, WM_USER + 1, WM_QUIT}));
  ASSERT_EQ(drained.size(), 3u);
  EXPECT_EQ(drained[2].hwnd, nullptr);
  EXPECT_EQ(drained[2].wParam, 3u);
}

TEST_F(MessageQueueTest, PostQuitMessageRaisesOneQuitWithTheLastExitCode) {
  MakeWindow();
  Drain();
  PostQuitMessage(1);
  PostQuitMessage(5);
  const std::vector<MSG> drained = Drain();
  ASSERT_EQ(MessagesOf(drained), std::vector<UINT>{WM_QUIT});
  EXPECT_EQ(drained[0].wParam, 5u);
}

// The pump stops at WM_QUIT; whatever was posted after a posted quit stays queued.
TEST_F(MessageQueueTest, PostedQuitIsAnOrdinaryMessage) {
  HWND hwnd = MakeWindow();
  Drain();
  ASSERT_TRUE(PostMessageA(hwnd, WM_USER, 0, 0));
  ASSERT_TRUE(PostMessageA(nullptr, WM_QUIT, 7, 0));
  ASSERT_TRUE(PostMessageA(hwnd, WM_USER + 1, 0, 0));
  MSG msg = {};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(MessagesOf(Drain()), std::vector<UINT>{WM_USER + 1});
}

TEST_F(MessageQueueTest, DestroyingAWindowDropsItsPostedMessages) {
  HWND doomed = MakeWindow(WS_POPUP);
  HWND kept = MakeWindow(WS_POPUP);
  Drain();
  ASSERT_TRUE(PostMessageA(doomed, WM_USER, 0, 0));
  ASSERT_TRUE(PostMessageA(kept, WM_USER + 1, 0, 0));
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, 0, 0));
  ASSERT_TRUE(DestroyWindow(doomed));
  EXPECT_EQ(MessagesOf(Drain()), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

TEST_F(MessageQueueTest, DispatchAndSendCallTheClassProcedure) {
  HWND hwnd = MakeWindow();
  answers[WM_USER] = 1234;
  const MSG posted = {hwnd, WM_USER, 5, 6, 0, {}};
  EXPECT_EQ(DispatchMessageA(&posted), 1234);
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 8, 9), 1234);
  const MSG thread_message = {nullptr, WM_USER, 0, 0, 0, {}};
  EXPECT_EQ(DispatchMessageA(&thread_message), 0);
  const std::vector<MSG> received = TakeReceived();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].wParam, 5u);
  EXPECT_EQ(received[0].lParam, 6);
  EXPECT_EQ(received[1].wParam, 8u);
  EXPECT_EQ(received[1].lParam, 9);
}

TEST_F(MessageQueueTest, TranslateMessageAnswersTrueForKeyMessagesOnly) {
  const struct {
    UINT message;
    BOOL translated;
  } kCases[] = {{WM_KEYDOWN, TRUE},  {WM_KEYUP, TRUE}, {WM_SYSKEYDOWN, TRUE},
                {WM_SYSKEYUP, TRUE}, {WM_USER, FALSE}, {WM_CLOSE, FALSE}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    const MSG msg = {nullptr, c.message, 'A', 0x001E0001, 0, {}};
    EXPECT_EQ(TranslateMessage(&msg), c.translated);
  }
  // No character message follows a translated key.
  EXPECT_TRUE(Drain().empty());
}

}  // namespace
}  // namespace win32_test
