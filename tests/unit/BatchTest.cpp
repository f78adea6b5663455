#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "render/Render.h"
#include "tests/unit/ReferenceMath.h"

namespace {

using Append = void (Render::*)(float, float, float, float, float, float, float, float, float,
                                float, float, float, float);

void ExpectFloat4(const Float4& actual, float x, float y, float z, float w) {
  EXPECT_EQ(actual.x, x);
  EXPECT_EQ(actual.y, y);
  EXPECT_EQ(actual.z, z);
  EXPECT_EQ(actual.w, w);
}

// The demo's camera at one moment of its orbit.
Matrix DemoViewProj() {
  const Matrix view = MatrixLookAtLH({1.9f, 0.88f, -1.3f, 0}, {0, 0, 0, 0}, {0, 1, 0, 0});
  const Matrix proj = MatrixPerspectiveFovLH(1.0466666f, 1.28f, 0.1f, 2560.0f);
  return MatrixMultiply(view, proj);
}

TEST(Batch, AppendsStoreTheirArgumentsInRectOrder) {
  struct Case {
    const char* name;
    Append append;
    float scale[3];
    float rot[3];
  };
  const Case cases[] = {
      {"AddRect: rotation, then scale", &Render::AddRect, {7, 8, 9}, {4, 5, 6}},
      {"PushRect: scale, then rotation", &Render::PushRect, {4, 5, 6}, {7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Render render;
    (render.*c.append)(1, 2, 3, 4, 5, 6, 7, 8, 9, 0.1f, 0.2f, 0.3f, 0.4f);
    (render.*c.append)(-1, -2, -3, -4, -5, -6, -7, -8, -9, 5, 6, 7, -8);
    ASSERT_EQ(render.vRectBatch.size(), 2u);
    const Rect& first = render.vRectBatch[0];
    ExpectFloat4(first.Pos, 1, 2, 3, 1);
    ExpectFloat4(first.Scale, c.scale[0], c.scale[1], c.scale[2], 1);
    ExpectFloat4(first.Rot, c.rot[0], c.rot[1], c.rot[2], 1);
    ExpectFloat4(first.Color, 0.1f, 0.2f, 0.3f, 0.4f);
    const Rect& second = render.vRectBatch[1];
    ExpectFloat4(second.Pos, -1, -2, -3, 1);
    ExpectFloat4(second.Scale, -c.scale[0], -c.scale[1], -c.scale[2], 1);
    ExpectFloat4(second.Rot, -c.rot[0], -c.rot[1], -c.rot[2], 1);
    ExpectFloat4(second.Color, 5, 6, 7, -8);
  }
}

// An unmoved, unscaled, unrotated box is drawn with the camera alone, and the colour goes
// through as it was given, alpha included.
TEST(ComposeInstances, IdentityRecordCarriesTheCameraAndTheColour) {
  const Matrix viewProj = DemoViewProj();
  const Rect rect = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0.5f, 2.0f, -0.25f, 3.5f}};
  std::vector<InstanceData> out(1);
  ComposeInstances(&rect, 1, viewProj, out.data());
  ExpectFloat4(out[0].Color, 0.5f, 2.0f, -0.25f, 3.5f);
  const Matrix expected = MatrixTranspose(viewProj);
  for (int j = 0; j < 4; ++j) {
    SCOPED_TRACE(testing::Message() << "MATRIX " << j);
    const Float4& row = expected.r[j];
    ExpectFloat4(out[0].Matrix[j], row.x, row.y, row.z, row.w);
  }
}

std::vector<Rect> RandomRecords(int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> position(-20.0f, 20.0f);
  std::uniform_real_distribution<float> scale(-3.0f, 3.0f);
  std::uniform_real_distribution<float> angle(-7.0f, 7.0f);
  std::uniform_real_distribution<float> colour(0.0f, 3.0f);
  std::vector<Rect> records(count);
  for (Rect& r : records) {
    r.Pos = {position(rng), position(rng), position(rng), 1};
    r.Scale = {scale(rng), scale(rng), scale(rng), 1};
    r.Rot = {angle(rng), angle(rng), angle(rng), 1};
    r.Color = {colour(rng), colour(rng), colour(rng), colour(rng)};
  }
  return records;
}

// Each instance against ((S x R) x T) x viewProj in double, with R = Rz(roll) x Rx(pitch) x
// Ry(yaw). Float rounding scales with the rows of (S x R) x T and the columns of viewProj.
TEST(ComposeInstances, MatchesTheDoublePrecisionProduct) {
  const Matrix viewProj = DemoViewProj();
  const RefMatrix vp = ToRef(viewProj);
  const std::vector<Rect> records = RandomRecords(3000, 42);
  std::vector<InstanceData> out(records.size());
  ComposeInstances(records.data(), static_cast<UINT>(records.size()), viewProj, out.data());

  for (size_t n = 0; n < records.size(); ++n) {
    const Rect& r = records[n];
    const RefMatrix s =
        RefRows(r.Scale.x, 0, 0, 0, 0, r.Scale.y, 0, 0, 0, 0, r.Scale.z, 0, 0, 0, 0, 1);
    const RefMatrix t = RefRows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, r.Pos.x, r.Pos.y, r.Pos.z, 1);
    const RefMatrix world =
        RefMultiply(RefMultiply(s, RefRollPitchYaw(r.Rot.x, r.Rot.y, r.Rot.z)), t);
    const RefMatrix m = RefMultiply(world, vp);

    ASSERT_EQ(std::memcmp(&out[n].Color, &r.Color, sizeof(Float4)), 0) << "record " << n;
    const Elements transposed =
        ElementsOf({{out[n].Matrix[0], out[n].Matrix[1], out[n].Matrix[2], out[n].Matrix[3]}});
    for (int i = 0; i < 4; ++i) {
      double rowSize = 0;
      for (int k = 0; k < 4; ++k) rowSize += std::fabs(world.m[i][k]);
      for (int j = 0; j < 4; ++j) {
        double columnSize = 0;
        for (int k = 0; k < 4; ++k) columnSize += std::fabs(vp.m[k][j]);
        ASSERT_NEAR(transposed.m[j][i], m.m[i][j], 1e-5 * rowSize * columnSize)
            << "record " << n << ", element " << i << "," << j;
      }
    }
  }
}

// Records that share their angles may share one rotation, but the bits must come out as if
// each record were composed on its own. The angle sets differ in one component each, by
// the sign of a zero or by one ulp.
TEST(ComposeInstances, SharedRotationsGiveTheSameBitsAsSingleRecords) {
  const Float4 angleSets[] = {
      {0, 0, 0, 1},
      {-0.0f, 0, 0, 1},
      {0, -0.0f, 0, 1},
      {0, 0, -0.0f, 1},
      {0.5f, -1, 2, 1},
      {0.5f, -1, 2.0000002f, 1},
      {0.5f, -1.0000001f, 2, 1},
      {0.50000006f, -1, 2, 1},
  };
  std::vector<Rect> records = RandomRecords(4000, 9);
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> pick(0, 7);
  std::uniform_int_distribution<int> runLength(1, 40);
  for (size_t n = 0; n < records.size();) {
    const Float4 angles = angleSets[pick(rng)];
    for (int run = runLength(rng); run > 0 && n < records.size(); --run) records[n++].Rot = angles;
  }

  const Matrix viewProj = DemoViewProj();
  std::vector<InstanceData> batch(records.size()), single(records.size());
  ComposeInstances(records.data(), static_cast<UINT>(records.size()), viewProj, batch.data());
  for (size_t n = 0; n < records.size(); ++n)
    ComposeInstances(&records[n], 1, viewProj, &single[n]);
  for (size_t n = 0; n < records.size(); ++n)
    ASSERT_EQ(std::memcmp(&batch[n], &single[n], sizeof(InstanceData)), 0) << "record " << n;
}

}  // namespace
