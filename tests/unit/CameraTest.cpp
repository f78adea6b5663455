#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "render/Render.h"
#include "tests/unit/ReferenceMath.h"

namespace {

const float kInf = std::numeric_limits<float>::infinity();

bool SameBits(const Matrix& a, const Matrix& b) {
  return std::memcmp(&a, &b, sizeof(Matrix)) == 0;
}

bool IsIdentity(const Matrix& m) {
  const Elements e = ElementsOf(m);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (e.m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
  return true;
}

struct Lens {
  float fov, aspect, nearZ, farZ;
};

struct Look {
  Float4 eye, focus, up;
};

void SetView(Render* render, const Look& l) {
  render->SetView(l.eye.x, l.eye.y, l.eye.z, l.focus.x, l.focus.y, l.focus.z, l.up.x, l.up.y,
                  l.up.z);
}

const Lens kDemoLens = {1.0466666f, 1.28f, 0.1f, 2560.0f};
const Look kDemoLook = {{0.0f, 0.88f, -2.1f, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}};

TEST(Camera, StartsAtTheIdentity) {
  Render render;
  EXPECT_TRUE(IsIdentity(render.View));
  EXPECT_TRUE(IsIdentity(render.Proj));
}

// Each call replaces the whole matrix: repeating it changes nothing, and a new lens or eye
// does not combine with the last one.
TEST(Camera, EachCallStoresItsOwnMatrix) {
  const Lens other = {0.5f, 2.0f, 1.0f, 50.0f};
  Render render;
  for (int repeat = 0; repeat < 2; ++repeat) {
    render.SetProjection(kDemoLens.fov, kDemoLens.aspect, kDemoLens.nearZ, kDemoLens.farZ);
    EXPECT_TRUE(SameBits(render.Proj, MatrixPerspectiveFovLH(kDemoLens.fov, kDemoLens.aspect,
                                                             kDemoLens.nearZ, kDemoLens.farZ)));
  }
  render.SetProjection(other.fov, other.aspect, other.nearZ, other.farZ);
  EXPECT_TRUE(SameBits(render.Proj,
                       MatrixPerspectiveFovLH(other.fov, other.aspect, other.nearZ, other.farZ)));

  const Look moved = {{3, 1, 4, 0}, {1, 5, 9, 0}, {0, 0, 1, 0}};
  for (int repeat = 0; repeat < 2; ++repeat) {
    SetView(&render, kDemoLook);
    EXPECT_TRUE(
        SameBits(render.View, MatrixLookAtLH(kDemoLook.eye, kDemoLook.focus, kDemoLook.up)));
  }
  SetView(&render, moved);
  EXPECT_TRUE(SameBits(render.View, MatrixLookAtLH(moved.eye, moved.focus, moved.up)));
}

TEST(Camera, SetProjectionRefusesADegenerateLens) {
  struct Case {
    const char* name;
    Lens lens;
    bool refused;
  };
  const Case cases[] = {
      {"no field of view", {0.0f, 1.28f, 0.1f, 100.0f}, true},
      {"field of view within 2e-5", {1.9e-5f, 1.28f, 0.1f, 100.0f}, true},
      {"field of view of -2e-5", {-2e-5f, 1.28f, 0.1f, 100.0f}, true},
      {"field of view of 3e-5", {3e-5f, 1.28f, 0.1f, 100.0f}, false},
      {"no aspect", {1.0f, 0.0f, 0.1f, 100.0f}, true},
      {"aspect of 1e-5", {1.0f, 1e-5f, 0.1f, 100.0f}, true},
      {"aspect of -5e-6", {1.0f, -5e-6f, 0.1f, 100.0f}, true},
      {"mirrored aspect", {1.0f, -1.0f, 0.1f, 100.0f}, false},
      {"far at near", {1.0f, 1.28f, 10.0f, 10.0f}, true},
      {"far within 1e-5 of near", {1.0f, 1.28f, 1.0f, 1.000005f}, true},
      {"far in front of near", {1.0f, 1.28f, 10.0f, 1.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Render render;
    render.SetProjection(kDemoLens.fov, kDemoLens.aspect, kDemoLens.nearZ, kDemoLens.farZ);
    const Matrix before = render.Proj;
    render.SetProjection(c.lens.fov, c.lens.aspect, c.lens.nearZ, c.lens.farZ);
    const Matrix expected =
        c.refused ? before
                  : MatrixPerspectiveFovLH(c.lens.fov, c.lens.aspect, c.lens.nearZ, c.lens.farZ);
    EXPECT_TRUE(SameBits(render.Proj, expected));
    EXPECT_TRUE(SameBits(render.View, MatrixIdentity()));
  }
}

TEST(Camera, SetViewRefusesADegenerateLook) {
  struct Case {
    const char* name;
    Look look;
    bool refused;
  };
  const Case cases[] = {
      {"eye at the focus", {{1, 2, 3, 0}, {1, 2, 3, 0}, {0, 1, 0, 0}}, true},
      {"infinite eye", {{kInf, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}}, true},
      {"infinite focus", {{0, 0, -5, 0}, {0, 0, -kInf, 0}, {0, 1, 0, 0}}, true},
      {"direction overflows", {{-3e38f, 0, 0, 0}, {3e38f, 0, 0, 0}, {0, 1, 0, 0}}, true},
      {"no up", {{0, 0, -5, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, true},
      {"infinite up", {{0, 0, -5, 0}, {0, 0, 0, 0}, {0, kInf, 0, 0}}, true},
      {"up along the view", {{0, 0, -5, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}}, true},
      {"up against the view", {{0, 0, -5, 0}, {0, 0, 0, 0}, {0, 0, -3, 0}}, true},
      {"slanted up", {{0, 0, -5, 0}, {0, 0, 0, 0}, {0, 2, 1, 0}}, false},
      {"up nearly along the view", {{0, 0, -5, 0}, {0, 0, 0, 0}, {1e-3f, 0, 1, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Render render;
    SetView(&render, kDemoLook);
    const Matrix before = render.View;
    SetView(&render, c.look);
    const Matrix expected =
        c.refused ? before : MatrixLookAtLH(c.look.eye, c.look.focus, c.look.up);
    EXPECT_TRUE(SameBits(render.View, expected));
    EXPECT_TRUE(SameBits(render.Proj, MatrixIdentity()));
  }
}

}  // namespace
