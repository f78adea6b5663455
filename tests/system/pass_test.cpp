// The frame's two ends on the real device: Clear, the scene's draw into the off-screen
// texture, and the back-buffer pass that copies it, mirrored, into the swap chain's buffer.
#include <gtest/gtest.h>
#include <platform_testing.h>

#include <vector>

#include "render/Render.h"
#include "system_fixture.h"

namespace {

const float kBlue[4] = {0, 0, 1, 1};

class Pass : public SystemFixture {
 protected:
  // Pixels of a pure red (shaded) box in the left and right halves.
  static std::pair<int, int> RedHalves(const std::vector<unsigned char>& px) {
    int left = 0, right = 0;
    for (int y = 0; y < 800; ++y)
      for (int x = 0; x < 1024; ++x) {
        const unsigned char* p = &px[(y * 1024 + x) * 4];
        if (p[0] > 40 && p[1] == 0 && p[2] == 0) ++(x < 512 ? left : right);
      }
    return {left, right};
  }
};

TEST_F(Pass, EmptyFrameCopiesOnlyTheClearColour) {
  Render render;
  Init(render);
  render.Clear(kBlue);
  render.Present(0);
  const std::vector<unsigned char> px = WindowPixels(render);
  for (size_t i = 0; i < px.size(); i += 4) {
    ASSERT_EQ(px[i + 0], 0) << i / 4;
    ASSERT_EQ(px[i + 1], 0) << i / 4;
    ASSERT_EQ(px[i + 2], 255) << i / 4;
  }
}

TEST_F(Pass, TheWindowShowsTheSceneMirroredLeftToRight) {
  Render render;
  Init(render);
  render.Clear(kBlue);
  render.SetProjection(3.14f / 3.0f, 1.28f, 0.1f, 2560.0f);
  render.SetView(0, 0, -5, 0, 0, 0, 0, 1, 0);
  // A red box to the right of the camera's axis in the scene.
  render.AddRect(1.5f, 0, 0, 0, 0, 0, 0.4f, 0.4f, 0.4f, 1, 0, 0, 1);
  testing::internal::CaptureStdout();
  render.Draw(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Debug : vRectBatch -> 1\n");
  render.Present(0);
  const auto [left, right] = RedHalves(WindowPixels(render));
  EXPECT_GT(left, 1000);
  EXPECT_EQ(right, 0);
}

}  // namespace
