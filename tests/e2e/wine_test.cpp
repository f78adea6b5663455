// The 32-bit Windows build of the same source, run under Wine on the test's X server: the
// real platform's Direct3D, DXGI, compiler and DirectInput (as Wine provides them) behind
// the program's own code.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

#include "harness.h"

namespace {

using e2e::Program;
using e2e::XServer;

// One prefix for the test run, made on first use (wineboot takes a few seconds). Wine's
// server stays up a while after its last program and keeps the display it started with, so
// it is started and stopped on the test's own display.
std::string WinePrefix(const std::string& display) {
  const std::string prefix = std::string(BOXFIELD_BUILD_DIR) + "/wine-prefix";
  const std::string env = "DISPLAY=" + display + " WINEPREFIX='" + prefix + "' WINEDEBUG=-all ";
  std::system((env + "wineserver -k >/dev/null 2>&1").c_str());
  if (access((prefix + "/system.reg").c_str(), F_OK) != 0) {
    EXPECT_EQ(std::system((env + "wineboot -i >/dev/null 2>&1").c_str()), 0);
  }
  std::system((env + "wineserver -w >/dev/null 2>&1").c_str());
  return prefix;
}

// Wine's loader is a 32-bit x86 program; a kernel built without IA-32 emulation refuses to
// start it (the shell reports 126, "Exec format error"). Nothing can run the Windows build there.
bool KernelRuns32BitPrograms() {
  const int status = std::system("wine --version >/dev/null 2>&1");
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 126);
}

TEST(Windows, SameProgramRunsUnderWine) {
  if (!KernelRuns32BitPrograms())
    GTEST_SKIP() << "this kernel cannot execute 32-bit x86 programs, so Wine cannot start";
  XServer x;
  const std::string prefix = WinePrefix(x.display());
  Program app(x.display(), Program::ProjectShaders(),
              {{"WINEPREFIX", prefix}, {"WINEDEBUG", "-all"}}, {"wine", BOXFIELD_WINDOWS_EXE});
  ASSERT_TRUE(app.WaitForOutput(" fps            \r", 90)) << app.Output() << app.Errors();
  // The Windows C runtime writes each line break to a file as CR LF.
  const std::string out = std::regex_replace(app.Output(), std::regex("\r\n"), "\n");

  // Eight-digit pointers exactly, as a 32-bit program prints them.
  const std::string hex = "[0-9A-F]{8}";
  const std::regex dxgi("^dxgi       :" + hex + "\nadapter    :" + hex + "\ndxgiFactory:" + hex +
                        "\n\\[Render::ResetShader\\]\n");
  EXPECT_TRUE(std::regex_search(out, dxgi)) << out.substr(0, 600);
  // The line break after a handle is looked ahead at, not taken, so that it still starts the
  // next line's match: thirteen handles in each of the two reports.
  const std::regex handle(
      "\n(dev|ctx|chain|RTV|DTex|DSS|DSV|BS|SState|VInstBuf|BackTex|"
      "BackRTV|BackSRV) +=  ?0x(" +
      hex + ")(?=\n)");
  size_t handles = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), handle); it != std::sregex_iterator();
       ++it, ++handles)
    EXPECT_NE((*it)[2].str(), "00000000") << (*it)[1].str();
  EXPECT_EQ(handles, 2u * 13u) << out.substr(0, 2000);
  EXPECT_EQ(
      e2e::Count(out,
                 "MSAA.Quality = 0\n======================================================\n\n"),
      2u);
  // The pass's shaders are within what every compiler accepts.
  EXPECT_EQ(out.find("ERROR Render::InitBackSwap"), std::string::npos) << out;
  EXPECT_EQ(out.find("ERROR Pixel Shader"), std::string::npos);
  EXPECT_NE(out.find("Input::Init S_OK intiialize \n"), std::string::npos);
  // Boxes are counted only when the scene's geometry stage compiled there.
  if (out.find("ERROR Render::ResetShader : CreateGeometryShader") != std::string::npos) {
    EXPECT_EQ(out.find("Debug : vRectBatch"), std::string::npos);
  }

  // The window shows the clear colour in its client area, once Wine has shown a frame.
  bool blue = false;
  for (int tries = 0; tries < 40 && !blue; ++tries) {
    const e2e::Image img = app.Screenshot();
    ASSERT_EQ(img.width, 1024);
    ASSERT_EQ(img.height, 800);
    const e2e::Pixel& sky = img.at(512, 100);
    blue = sky.r == 0 && sky.g == 0 && sky.b == 255;
    if (!blue) std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  EXPECT_TRUE(blue);

  app.Key("Escape");
  EXPECT_EQ(app.WaitForExit(60), 0) << app.Errors();
}

}  // namespace
