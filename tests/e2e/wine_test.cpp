// The 32-bit Windows build of the same source, run under Wine on the test's X server: the
// real platform's Direct3D, DXGI, compiler and DirectInput (as Wine provides them) behind
// the program's own code.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include "harness.h"
#include "support/transcript.h"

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
  ASSERT_TRUE(app.WaitForOutput(" fps            \r", e2e::kSlow)) << app.Output() << app.Errors();
  // The Windows C runtime writes each line break to a file as CR LF.
  const std::string out = std::regex_replace(app.Output(), std::regex("\r\n"), "\n");

  // Eight-digit pointers exactly, as a 32-bit program prints them.
  const std::string hex = "[0-9A-F]{8}";
  EXPECT_TRUE(std::regex_search(out, std::regex("^" + test_support::DxgiLinesPattern(hex))))
      << out.substr(0, 600);
  // Two whole reports; a scene stage Wine's compiler refuses prints its error before them and
  // reads 00000000 in them, so only the handles outside the scene's shaders must be set.
  const std::regex report(test_support::ReportPattern(hex));
  const std::regex handle("\n(\\w+) += 0x(" + hex + ")(?=\n)");
  const std::set<std::string> sceneShaders = {"IL", "VS", "PS", "GS"};
  size_t reports = 0, handles = 0;
  for (auto r = std::sregex_iterator(out.begin(), out.end(), report); r != std::sregex_iterator();
       ++r, ++reports) {
    const std::string text = r->str();
    for (auto h = std::sregex_iterator(text.begin(), text.end(), handle);
         h != std::sregex_iterator(); ++h) {
      if (sceneShaders.count((*h)[1].str())) continue;
      ++handles;
      EXPECT_NE((*h)[2].str(), "00000000") << (*h)[1].str();
    }
  }
  EXPECT_EQ(reports, 2u) << out.substr(0, 2000);
  EXPECT_EQ(handles, 2u * 13u) << out.substr(0, 2000);
  // The pass's shaders are within what every compiler accepts.
  EXPECT_EQ(out.find("ERROR Render::InitBackSwap"), std::string::npos) << out;
  EXPECT_EQ(out.find("ERROR Pixel Shader"), std::string::npos);
  EXPECT_NE(out.find(test_support::kInputReady), std::string::npos);
  // Boxes are counted only when the scene's geometry stage compiled there.
  if (out.find("ERROR Render::ResetShader : CreateGeometryShader") != std::string::npos) {
    EXPECT_EQ(out.find("Debug : vRectBatch"), std::string::npos);
  }

  // The window shows the clear colour in its client area, once Wine has shown a frame.
  const bool blue = e2e::Eventually(
      [&] {
        const e2e::Image img = app.Screenshot();
        if (img.width != 1024 || img.height != 800) return false;
        const e2e::Pixel& sky = img.at(512, 100);
        return sky.r == 0 && sky.g == 0 && sky.b == 255;
      },
      e2e::kSlow);
  EXPECT_TRUE(blue);
  const e2e::Image img = app.Screenshot();
  EXPECT_EQ(img.width, 1024);
  EXPECT_EQ(img.height, 800);

  app.Key("Escape");
  EXPECT_EQ(app.WaitForExit(e2e::kSlow), 0) << app.Errors();
}

}  // namespace
