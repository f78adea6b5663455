// The application's pure logic: the frame-rate meter, the scene's generator, camera and grid.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/App.h"

namespace {

// Starts an interval at `start`, counts frames-1 frames before a second has passed and the
// last one at start + elapsed; returns what was printed.
std::string Reading(DWORD start, unsigned frames, DWORD elapsed) {
  App app;
  app.fpsTime = start;
  app.fpsCount = 0;
  std::memset(app.fpsText, 0, sizeof(app.fpsText));
  testing::internal::CaptureStdout();
  // The early frames all share the midpoint time, which is under a second for each case below.
  // DWORD sums wrap: from 0xFFFFFE00 the midpoint is 0xFFFFFFF4 and the last frame lands at 488.
  for (unsigned i = 1; i < frames; ++i) app.CountFrame(start + elapsed / 2);
  app.CountFrame(start + elapsed);
  return testing::internal::GetCapturedStdout();
}

// The rate is frames * 1000 / elapsed milliseconds, so 61 frames in 1016 ms print 60.04. Exactly
// 1000 ms already gives a reading, while 999 ms prints nothing however many frames were counted.
TEST(FrameRateMeter, ReadingsOnceASecond) {
  struct Case {
    DWORD start;
    unsigned frames;
    DWORD elapsed;
    const char* printed;
  } cases[] = {
      {5000, 61, 1016, "60.04 fps            \r"},
      {5000, 60, 1000, "60.00 fps            \r"},
      {5000, 59, 1017, "58.01 fps            \r"},
      {0xFFFFFE00u, 60, 1000, "60.00 fps            \r"},  // across the timer's wrap
      {5000, 500, 999, ""},                                // not yet a second
  };
  for (const Case& c : cases)
    EXPECT_EQ(Reading(c.start, c.frames, c.elapsed), c.printed) << c.frames << " in " << c.elapsed;
}

TEST(FrameRateMeter, ReadingStartsTheNextInterval) {
  App app;
  app.fpsTime = 100;
  app.fpsCount = 0;
  testing::internal::CaptureStdout();
  // One frame in 1050 ms reads 0.95. The closing frame's time becomes the new start and the count
  // returns to zero, so that frame is not counted twice.
  app.CountFrame(1150);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "0.95 fps            \r");
  EXPECT_EQ(app.fpsTime, 1150u);
  EXPECT_EQ(app.fpsCount, 0u);
  EXPECT_STREQ(app.fpsText, "0.95 fps            ");
}

TEST(SceneGenerator, FirstDrawsAfterTheReset) {
  App app;
  app.rnd[0] = 1;
  app.rnd[1] = 456787;
  app.rnd[2] = 890123;
  // Draws can be negative, as the eleventh is, so code that uses them must not assume a range
  // starting at zero.
  const int expected[] = {6, 27, 68, 157, 363, 844, 1962, 4563, 10609, 24663, -8201, 2216};
  for (int e : expected) EXPECT_EQ(app.Rand(), e);
}

TEST(Scene, FieldOfViewIsTheFloatNearestThreePointOneFourOverThree) {
  // Comparing bits makes even a neighbouring float fail.
  uint32_t bits;
  std::memcpy(&bits, &App::kFovY, sizeof(bits));
  EXPECT_EQ(bits, 0x3F85F92Cu);
}

TEST(Scene, EyeAfterTheFirstStep) {
  const float t = static_cast<float>(0.0f + 0.015555);
  EXPECT_EQ(t, 0.015554999932646751f);
  const Float4 eye = App::SceneEye(t);
  EXPECT_NEAR(eye.x, 0.0143105, 5e-8);
  EXPECT_EQ(eye.y, 0.88f);
  EXPECT_FLOAT_EQ(eye.z, -2.0999770f);
  const Float4 start = App::SceneEye(0.0f);
  EXPECT_EQ(start.x, 0.0f);
  EXPECT_EQ(start.z, -2.1f);
}

// Each test gets a new App, but fSceneTime outlives the fixture, so it is set before each test and
// put back to zero afterwards.
class SceneGrid : public testing::Test {
 protected:
  void SetUp() override { fSceneTime = 0.015555f; }
  void TearDown() override { fSceneTime = 0.0f; }
  App app;
};

TEST_F(SceneGrid, QueuesTheWholeFieldInOrder) {
  app.QueueGrid();
  const std::vector<Rect>& batch = app.render.vRectBatch;
  // An ASSERT, because the indexing below would run past the end of a shorter batch.
  ASSERT_EQ(batch.size(), 137u * 137u);

  const Rect& first = batch[0];
  EXPECT_EQ(first.Pos.x, -10.0f);
  EXPECT_FLOAT_EQ(first.Pos.y, -0.0394130f);
  EXPECT_EQ(first.Pos.z, -10.0f);
  EXPECT_EQ(first.Pos.w, 1.0f);
  EXPECT_EQ(first.Scale.x, 0.1f);
  EXPECT_EQ(first.Rot.x, 0.0f);
  EXPECT_FLOAT_EQ(first.Color.x, 1.0958495f);
  EXPECT_FLOAT_EQ(first.Color.y, 1.0983520f);
  EXPECT_FLOAT_EQ(first.Color.z, 1.0996338f);
  EXPECT_EQ(first.Color.w, 1.0f);

  EXPECT_EQ(batch[1].Pos.x, -9.7799997f);
  EXPECT_FLOAT_EQ(batch[2].Color.x, 1.6005646f);  // red from the negative draw -8201

  // x runs in the inner loop, z in the outer one; both end at 19.919994.
  EXPECT_EQ(batch[136].Pos.x, 19.919994f);
  // Index 136 ends the first row of 137 and index 137 starts the second.
  EXPECT_EQ(batch[136].Pos.z, -10.0f);
  EXPECT_EQ(batch[137].Pos.z, batch[137 + 136].Pos.z);
  EXPECT_EQ(batch.back().Pos.x, 19.919994f);
  EXPECT_EQ(batch.back().Pos.z, 19.919994f);

  // The final state covers the draws of the whole grid, beyond the few colours checked above.
  EXPECT_EQ(app.rnd[0], -486637262);
  EXPECT_EQ(app.rnd[1], 117683000);
  EXPECT_EQ(app.rnd[2], 159025385);
}

TEST_F(SceneGrid, TwoFramesQueueTheSameColoursButMove) {
  app.QueueGrid();
  // A copy, since the batch itself is cleared and refilled for the second frame.
  const std::vector<Rect> first = app.render.vRectBatch;
  app.render.vRectBatch.clear();
  fSceneTime = static_cast<float>(fSceneTime + 0.015555);
  // The test does not reset rnd between the calls, so equal colours require QueueGrid to restart
  // the sequence itself.
  app.QueueGrid();
  const std::vector<Rect>& second = app.render.vRectBatch;
  ASSERT_EQ(first.size(), second.size());
  size_t moved = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(std::memcmp(&first[i].Color, &second[i].Color, sizeof(Float4)), 0) << i;
    ASSERT_EQ(first[i].Pos.x, second[i].Pos.x);
    ASSERT_EQ(first[i].Pos.z, second[i].Pos.z);
    moved += first[i].Pos.y != second[i].Pos.y;
  }
  // Some heights may happen to match, so more than half of the 18769 must differ rather than all.
  EXPECT_GT(moved, first.size() / 2);
}

}  // namespace
