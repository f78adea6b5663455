// The whole program as a user sees it: its start-up transcript, the picture in its window,
// the per-frame console line, and shader files that go missing or are reloaded with F5.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "harness.h"
#include "support/transcript.h"

namespace {

using e2e::Count;
using e2e::Program;
using e2e::XServer;

const char kFrameLine[] = "Debug : vRectBatch -> 18769\n";
using e2e::kSlow;

long ResidentKiB(const Program& app) {
  std::ifstream status("/proc/" + std::to_string(app.pid()) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

TEST(Picture, StartUpTranscriptThenOneLinePerFrame) {
  XServer x;
  Program app(x.display(), Program::ProjectShaders());
  ASSERT_TRUE(app.WaitForOutput(kFrameLine, kSlow, 3)) << app.Output() << app.Errors();
  const std::string out = app.Output();

  // The input's line holds no character special to a regular expression.
  const std::regex startup(test_support::StartUpPattern(test_support::kAnyPointer) +
                           test_support::kInputReady);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, startup)) << out.substr(0, 2000);
  EXPECT_EQ(m.position(0), 0);
  EXPECT_EQ(m[1].str(), m[2].str());

  // After start-up, every line is the frame's count; readings start over it with "\r".
  const std::string frames = out.substr(m.length(0));
  for (const std::string& l : e2e::Lines(frames)) {
    const size_t cr = l.rfind('\r');
    const std::string tail = cr == std::string::npos ? l : l.substr(cr + 1);
    EXPECT_TRUE(tail.empty() || tail + "\n" == kFrameLine) << "[" << l << "]";
  }
}

TEST(Picture, BlueFieldOfManyColouredBoxes) {
  XServer x;
  Program app(x.display(), Program::ProjectShaders());
  ASSERT_TRUE(app.WaitForOutput(kFrameLine, kSlow, 3)) << app.Errors();
  const e2e::Image img = app.Screenshot();
  ASSERT_EQ(img.width, 1024);
  ASSERT_EQ(img.height, 800);

  // The sky above the field is the clear colour.
  for (int y = 0; y < 100; ++y)
    for (int xx = 0; xx < img.width; ++xx) {
      const e2e::Pixel& p = img.at(xx, y);
      ASSERT_TRUE(p.r == 0 && p.g == 0 && p.b == 255) << xx << "," << y;
    }

  std::set<int> colours;
  for (int y = img.height / 4; y < img.height * 3 / 4; ++y)
    for (int xx = img.width / 4; xx < img.width * 3 / 4; ++xx) {
      const e2e::Pixel& p = img.at(xx, y);
      if (!(p.r == 0 && p.g == 0 && p.b == 255)) colours.insert(p.r << 16 | p.g << 8 | p.b);
    }
  EXPECT_GT(colours.size(), 100u) << "the field should be full of boxes";
}

TEST(Reload, HoldingF5ReloadsEveryFrameUntilReleased) {
  XServer x;
  Program app(x.display(), Program::ProjectShaders(), {{"BOXFIELD_REPORT_LIVE", "1"}});
  ASSERT_TRUE(app.WaitForOutput(kFrameLine, kSlow)) << app.Errors();
  app.KeyDown("F5");
  ASSERT_TRUE(app.WaitForOutput("[Render::ResetShader]\n", kSlow, 4));
  app.KeyUp("F5");
  // While F5 is down every frame reloads, so three frames after the last banner show that the
  // release has arrived, and that the last reload has printed its report.
  const std::string banner = "[Render::ResetShader]\n";
  ASSERT_TRUE(app.WaitUntil(
      [&](const std::string& out) { return Count(out.substr(out.rfind(banner)), kFrameLine) >= 3; },
      kSlow))
      << app.Output();
  const std::string held = app.Output();
  const size_t banners = Count(held, banner);
  // Each reload prints the banner and one report, and follows a frame.
  EXPECT_EQ(Count(held, "MSAA.Quality = 0\n"), banners + 1);
  ASSERT_TRUE(app.WaitForOutput(kFrameLine, kSlow, Count(held, kFrameLine) + 3));
  EXPECT_EQ(Count(app.Output(), banner), banners) << "released F5 reloads";
  app.Key("Escape");
  ASSERT_EQ(app.WaitForExit(kSlow), 0);
  EXPECT_NE(app.Errors().find("platform: live objects at exit: 0\n"), std::string::npos)
      << app.Errors();
}

TEST(Reload, DeletedSceneFileKeepsTheOldShadersRunning) {
  XServer x;
  Program app(x.display(), Program::ProjectShaders());
  ASSERT_TRUE(app.WaitForOutput(kFrameLine, kSlow)) << app.Errors();
  std::remove((app.dir() + "/shader.hlsl").c_str());
  // Held until the reload shows: a reload happens only while the key is down at a frame's end.
  app.KeyDown("F5");
  const bool reloaded = app.WaitForOutput(
      "ERROR Render::ResetShader : Not found file shader.hlsl"
      "ERROR Render::ResetShader : CreateGeometryShader"
      "ERROR Render::ResetShader : CreatePixelShader======",
      kSlow);
  app.KeyUp("F5");
  ASSERT_TRUE(reloaded) << app.Output();
  const size_t before = Count(app.Output(), kFrameLine);
  EXPECT_TRUE(app.WaitForOutput(kFrameLine, kSlow, before + 3)) << "the scene stopped drawing";
  EXPECT_TRUE(app.running());
}

TEST(Reload, NoSceneFileAtStartUpDrawsNothingAndHoldsItsMemory) {
  XServer x;
  auto files = Program::ProjectShaders();
  files.erase("shader.hlsl");
  // In the sanitized build freed memory waits in a quarantine of tens of megabytes, which would
  // read here as growth; the measurement runs without it.
  const char* asan = std::getenv("ASAN_OPTIONS");
  Program app(x.display(), files,
              {{"ASAN_OPTIONS", std::string(asan ? asan : "") + ":quarantine_size_mb=0"}});
  // The program is a process of its own, so its allocations cannot be counted from here: the
  // bound is on resident memory, generous against the allocator's and the driver's own
  // growth yet a fraction of what piled-up boxes would take. The exact count of the same case
  // is FrameAllocations' NoSceneFile, in-process.
  ASSERT_TRUE(app.WaitForOutput(" fps            \r", kSlow)) << app.Errors();
  const long early = ResidentKiB(app);
  // Let a few hundred frames go by; each would queue 1.2 MB of boxes if they piled up.
  ASSERT_TRUE(app.WaitForOutput(" fps            \r", kSlow, 6));
  const long late = ResidentKiB(app);
  const std::string out = app.Output();
  EXPECT_NE(out.find("[Render::ResetShader]\nERROR Render::ResetShader : Not found file "
                     "shader.hlslERROR Render::ResetShader : CreateGeometryShaderERROR "
                     "Render::ResetShader : CreatePixelShader======"),
            std::string::npos)
      << out.substr(0, 1500);
  EXPECT_EQ(out.find("Debug : vRectBatch"), std::string::npos);
  EXPECT_LT(late - early, 8 * 1024) << early << " KiB then " << late << " KiB";
}

TEST(Reload, NoSwapFileAtStartUpSaysSoAndKeepsRunning) {
  XServer x;
  auto files = Program::ProjectShaders();
  files.erase("swap.hlsl");
  Program app(x.display(), files);
  ASSERT_TRUE(app.WaitForOutput(kFrameLine, kSlow, 2)) << app.Output() << app.Errors();
  EXPECT_NE(app.Output().find("ERROR Render::InitBackSwap : Not found file swap.hlsl"),
            std::string::npos);
  EXPECT_TRUE(app.running());
}

}  // namespace
