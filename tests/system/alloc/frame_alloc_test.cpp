// After its first frames the demo's loop allocates nothing: the scene, the batch, the maps and
// the draws all reuse what the first frames made. Global operator new is replaced in this
// executable alone (support/counting_new.cpp) so the count covers the system and the platform
// layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/App.h"
#include "support/counting_new.h"

namespace {

// One pass of App::Run's loop.
void Frame(App& app) {
  app.wnd.PumpMessages();
  app.Update();
  app.render.Flip();
  app.CountFrame(timeGetTime());
}

struct FilesCase {
  const char* name;
  const char* files;    // the shader files placed beside the program
  const char* printed;  // what the frames print, or nullptr when they draw nothing
};

void PrintTo(const FilesCase& c, std::ostream* os) {
  *os << c.name;
}

class FrameAllocations : public testing::TestWithParam<FilesCase> {};

// Without the scene's file nothing is drawn, and the boxes each frame queues (1.2 MB of them)
// must still be dropped, not piled up.
TEST_P(FrameAllocations, FramesAfterTheFirstAllocateNothing) {
  char tmpl[] = "/tmp/boxfield-alloc-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  ASSERT_EQ(std::system(
                ("cd " SHADERS_DIR " && cp " + std::string(GetParam().files) + " " + dir).c_str()),
            0);
  ASSERT_EQ(chdir(dir.c_str()), 0);

  App app;
  const long atStart = test_support::Allocations();
  ASSERT_TRUE(app.Start());
  // The hook is in place: building the renderer allocates.
  ASSERT_GT(test_support::Allocations() - atStart, 0);
  ASSERT_TRUE(app.render.SwapPS);
  ASSERT_EQ(app.render.VS && app.render.GS && app.render.PS, GetParam().printed != nullptr);
  testing::internal::CaptureStdout();
  for (int i = 0; i < 3; ++i) Frame(app);

  const long before = test_support::Allocations();
  const long liveBefore = test_support::LiveAllocations();
  for (int i = 0; i < 3; ++i) Frame(app);
  const long during = test_support::Allocations() - before;
  const long liveAfter = test_support::LiveAllocations();
  const std::string printed = testing::internal::GetCapturedStdout();

  EXPECT_EQ(during, 0);
  EXPECT_EQ(liveAfter, liveBefore);
  if (GetParam().printed) {
    // The frames did draw the whole field.
    EXPECT_NE(printed.find(GetParam().printed), std::string::npos);
  } else {
    EXPECT_EQ(printed.find("vRectBatch"), std::string::npos) << printed;
  }
  (void)chdir("/");
  std::system(("rm -rf '" + dir + "'").c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Shaders, FrameAllocations,
    testing::Values(FilesCase{"BothFiles", "shader.hlsl swap.hlsl", "vRectBatch -> 18769"},
                    FilesCase{"NoSceneFile", "swap.hlsl", nullptr}),
    [](const testing::TestParamInfo<FilesCase>& info) { return std::string(info.param.name); });

}  // namespace
