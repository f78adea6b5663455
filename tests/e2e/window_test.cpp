// The program's window and main loop, driven from outside: geometry, the frame-rate reading,
// and the three ways a run ends.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "harness.h"

namespace {

using e2e::Program;
using e2e::XServer;

TEST(Window, IsTitledAndSizedAtTheTopLeft) {
  XServer x;
  Program app(x.display(), Program::ProjectShaders());
  ASSERT_NE(app.FindWindow(), 0u) << app.Errors();
  EXPECT_EQ(app.WindowTitle(), "aaaaaa");
  const e2e::Geometry g = app.WindowGeometry();
  EXPECT_EQ(g.width, 1024);
  EXPECT_EQ(g.height, 800);
  const std::string info = app.XWinInfo();
  EXPECT_NE(info.find("Absolute upper-left X:  0\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Absolute upper-left Y:  0\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Width: 1024\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 800\n"), std::string::npos) << info;
}

TEST(MainLoop, PrintsAFrameRateReadingOverItsOwnLine) {
  XServer x;
  Program app(x.display(), Program::ProjectShaders());
  ASSERT_TRUE(app.WaitForOutput(" fps            \r", e2e::kSlow)) << app.Output() << app.Errors();
}

TEST(MainLoop, EscapeEndsTheRunWithExitCodeZero) {
  XServer x;
  Program app(x.display(), Program::ProjectShaders());
  ASSERT_NE(app.FindWindow(), 0u) << app.Output() << app.Errors();
  app.Key("Escape");
  EXPECT_EQ(app.WaitForExit(e2e::kSlow), 0) << app.Errors();
}

TEST(MainLoop, WindowManagerCloseEndsTheRunWithExitCodeZero) {
  XServer x;
  Program app(x.display(), Program::ProjectShaders());
  ASSERT_NE(app.FindWindow(), 0u);
  app.RequestClose();
  EXPECT_EQ(app.WaitForExit(e2e::kSlow), 0) << app.Errors();
}

TEST(MainLoop, WithoutADisplayItSaysSoAndExitsWithOne) {
  Program app("", Program::ProjectShaders());
  EXPECT_EQ(app.WaitForExit(e2e::kSlow), 1);
  EXPECT_NE(app.Errors().find("boxfield: cannot create the main window"), std::string::npos)
      << app.Errors();
  EXPECT_EQ(app.Output(), "");
}

TEST(MainLoop, WithoutOpenGL45ItSaysWhatTheDriverOffersAndRunsOn) {
  XServer x;
  // Mesa's softpipe driver makes OpenGL 3.3 core contexts at most.
  Program app(x.display(), Program::ProjectShaders(), {{"GALLIUM_DRIVER", "softpipe"}});
  // The loop runs on with no device: the frame-rate reading comes, and nothing is drawn.
  ASSERT_TRUE(app.WaitForOutput(" fps            \r", e2e::kSlow)) << app.Output() << app.Errors();
  EXPECT_NE(app.Output().find("dxgi       :00000000\n"), std::string::npos) << app.Output();
  EXPECT_EQ(e2e::Count(app.Output(), "Debug : vRectBatch"), 0u);
  EXPECT_TRUE(std::regex_search(
      app.Errors(),
      std::regex("platform: OpenGL 4\\.5 core is needed; this driver offers 3\\.[0-9] "
                 "\\(softpipe\\)\n")))
      << app.Errors();
  app.RequestClose();
  EXPECT_EQ(app.WaitForExit(e2e::kSlow), 0) << app.Errors();
}

TEST(MainLoop, ReleasesEveryPlatformObjectBeforeExit) {
  XServer x;
  Program app(x.display(), Program::ProjectShaders(), {{"BOXFIELD_REPORT_LIVE", "1"}});
  ASSERT_TRUE(app.WaitForOutput(" fps            \r", e2e::kSlow)) << app.Errors();
  app.Key("Escape");
  ASSERT_EQ(app.WaitForExit(e2e::kSlow), 0);
  EXPECT_NE(app.Errors().find("platform: live objects at exit: 0\n"), std::string::npos)
      << app.Errors();
}

}  // namespace
