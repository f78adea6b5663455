// Without a display the layer says why once and refuses to register classes or make windows.
#include <windows.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Lines of ours on standard error: "platform: no display: " and SDL's reason.
int ReasonLines(FILE* captured) {
  std::fflush(stderr);
  std::rewind(captured);
  std::string text;
  for (int c; (c = std::fgetc(captured)) != EOF;) text += static_cast<char>(c);
  std::istringstream lines(text);
  const std::string prefix = "platform: no display: ";
  int count = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size()) ++count;
  return count;
}

// Runs in a fresh process with no display; each failed expectation sets one bit of the exit
// code. Other libraries may add their own complaints to standard error, so ours are counted.
void RunWithoutDisplay() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  FILE* captured = std::tmpfile();
  if (!captured || dup2(fileno(captured), STDERR_FILENO) < 0) std::exit(64);

  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = Procedure;
  wc.lpszClassName = "no-display";
  int failures = 0;
  if (RegisterClassExA(&wc) != 0 || GetLastError() != ERROR_NOT_SUPPORTED) failures |= 1;
  if (CreateWindowExA(0, "no-display", "x", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                      nullptr) != nullptr ||
      GetLastError() != ERROR_NOT_SUPPORTED)
    failures |= 2;
  MSG msg;
  if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) failures |= 4;
  if (GetAsyncKeyState(VK_ESCAPE) != 0) failures |= 8;
  if (ReasonLines(captured) != 1) failures |= 16;
  std::exit(failures);
}

TEST(NoDisplayDeathTest, CallsFailAfterOneLineOnStandardError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunWithoutDisplay(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
