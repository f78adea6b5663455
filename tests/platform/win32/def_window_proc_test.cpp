// DefWindowProcA: the chain from Alt+F4 and the close command to a destroyed window, and the
// record of what reached the default handling.
#include <windows.h>

#include <platform_testing.h>

#include <SDL.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the heap in use; GCC ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "platform/win32/test_window.h"

namespace win32_test {
namespace {

using DefWindowProcTest = WindowTest;

struct CloseCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool answer_close;                // the procedure answers WM_CLOSE itself, as the program's does
  std::vector<UINT> received;       // by the window procedure, in order
  std::vector<UINT> default_calls;  // what the procedure passed on to DefWindowProcA
  bool destroyed;
};

// Alt+F4 to the close command is unverified beyond the documentation's word that Alt+F4
// ends in WM_CLOSE; the chain follows the documented default handling of each message.
const CloseCase kCloseCases[] = {
    {"close command",
     WM_SYSCOMMAND,
     SC_CLOSE,
     0,
     false,
     {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY},
     {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY},
     true},
    {"close command, low bits set",
     WM_SYSCOMMAND,
     SC_CLOSE | 0x2,
     0,
     false,
     {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY},
     {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY},
     true},
    {"Alt+F4",
     WM_SYSKEYDOWN,
     VK_F4,
     0x203E0001,
     false,
     {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY},
     {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY},
     true},
    {"WM_CLOSE", WM_CLOSE, 0, 0, false, {WM_CLOSE, WM_DESTROY}, {WM_CLOSE, WM_DESTROY}, true},
    {"close command, WM_CLOSE answered",
     WM_SYSCOMMAND,
     SC_CLOSE,
     0,
     true,
     {WM_SYSCOMMAND, WM_CLOSE},
     {WM_SYSCOMMAND},
     false},
    {"Alt+F4, WM_CLOSE answered",
     WM_SYSKEYDOWN,
     VK_F4,
     0x203E0001,
     true,
     {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE},
     {WM_SYSKEYDOWN, WM_SYSCOMMAND},
     false},
    {"F4 as a system key without Alt",
     WM_SYSKEYDOWN,
     VK_F4,
     0x003E0001,
     false,
     {WM_SYSKEYDOWN},
     {WM_SYSKEYDOWN},
     false},
    {"F4 as a plain key", WM_KEYDOWN, VK_F4, 0x003E0001, false, {WM_KEYDOWN}, {WM_KEYDOWN}, false},
    {"Alt+F5", WM_SYSKEYDOWN, VK_F5, 0x203F0001, false, {WM_SYSKEYDOWN}, {WM_SYSKEYDOWN}, false},
    {"minimize command",
     WM_SYSCOMMAND,
     SC_MINIMIZE,
     0,
     false,
     {WM_SYSCOMMAND},
     {WM_SYSCOMMAND},
     false},
};

TEST_F(DefWindowProcTest, CloseChainEndsInADestroyedWindow) {
  for (const CloseCase& c : kCloseCases) {
    SCOPED_TRACE(c.name);
    answers.clear();
    if (c.answer_close) answers[WM_CLOSE] = 0;
    HWND hwnd = MakeWindow();
    EXPECT_EQ(SendMessageA(hwnd, c.message, c.wParam, c.lParam), 0);
    const std::vector<MSG> received = TakeReceived();
    EXPECT_EQ(MessagesOf(received), c.received);
    for (const MSG& msg : received) EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(MessagesOf(platform_testing::TakeDefWindowProcCalls()), c.default_calls);
    EXPECT_EQ(IsWindow(hwnd), !c.destroyed);
    // Closing posts nothing.
    EXPECT_TRUE(Drain().empty());
  }
}

TEST_F(DefWindowProcTest, RecordsEachCallWithItsArgumentsAndAnswersZero) {
  HWND hwnd = MakeWindow();
  const MSG kCalls[] = {{hwnd, WM_IME_SETCONTEXT, 1, 0x0000000F, 0, {}},
                        {hwnd, WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0, {}},
                        {hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0, 0, {}},
                        {hwnd, WM_USER, 3, -4, 0, {}}};
  for (const MSG& m : kCalls) EXPECT_EQ(DefWindowProcA(m.hwnd, m.message, m.wParam, m.lParam), 0);
  const std::vector<MSG> calls = platform_testing::TakeDefWindowProcCalls();
  ASSERT_EQ(calls.size(), std::size(kCalls));
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].hwnd, kCalls[i].hwnd);
    EXPECT_EQ(calls[i].message, kCalls[i].message);
    EXPECT_EQ(calls[i].wParam, kCalls[i].wParam);
    EXPECT_EQ(calls[i].lParam, kCalls[i].lParam);
  }
  EXPECT_TRUE(platform_testing::TakeDefWindowProcCalls().empty());
  EXPECT_TRUE(IsWindow(hwnd));
}

// Heap bytes in use, as whichever allocator the build runs on counts them.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// The program never switches the record on, so the key presses it passes on for as long as it
// runs leave its memory where it was. The same run with the record on shows the measure sees it.
TEST_F(DefWindowProcTest, KeepsNothingWhileTheRecordIsOff) {
  constexpr size_t kMessages = 200000;
  HWND hwnd = MakeWindow();
  auto pass_on = [hwnd] {
    for (size_t i = 0; i < kMessages; ++i)
      DefWindowProcA(hwnd, i % 2 ? WM_KEYUP : WM_KEYDOWN, 'A' + i % 26, 0x001E0001);
  };
  platform_testing::RecordDefWindowProcCalls(false);
  const size_t before = HeapInUse();
  pass_on();
  const size_t after = HeapInUse();
  EXPECT_EQ(after, before);
  EXPECT_TRUE(platform_testing::TakeDefWindowProcCalls().empty());

  platform_testing::RecordDefWindowProcCalls(true);
  pass_on();
  EXPECT_GE(HeapInUse(), after + kMessages * sizeof(MSG));
  EXPECT_EQ(platform_testing::TakeDefWindowProcCalls().size(), kMessages);
}

}  // namespace
}  // namespace win32_test
