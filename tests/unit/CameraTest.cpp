/*
 * Checks the projection and view matrices that a Render stores. Accepted input goes both through
 * the Render and through the double-precision reference functions, and NearRef compares the two
 * results. Where a matrix must stay as it was, SameBits compares a copy taken before the call with
 * what is stored after it. The refusal tests store the demo camera first, so that a refused call
 * has a known matrix to keep.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "render/Render.h"
#include "tests/unit/ReferenceMath.h"

namespace {

const float kInf = std::numeric_limits<float>::infinity();

// Compares bytes, not values, because it shows that nothing was rewritten: even a zero that
// changed sign counts as a difference.
bool SameBits(const Matrix& a, const Matrix& b) {
  return std::memcmp(&a, &b, sizeof(Matrix)) == 0;
}

// Every element within float rounding of the double-precision matrix, relative to the
// largest element of its row (the lens's -q * near or the view's translation).
testing::AssertionResult NearRef(const Matrix& actual, const RefMatrix& expected) {
  const Elements a = ElementsOf(actual);
  for (int i = 0; i < 4; ++i) {
    // The floor of 1 keeps the tolerance from shrinking with small rows: a row whose largest
    // element is 0.1 is still allowed 4e-7, while one holding 1000 is allowed 4e-4.
    double scale = 1.0;
    for (int j = 0; j < 4; ++j) scale = std::max(scale, std::fabs(expected.m[i][j]));
    for (int j = 0; j < 4; ++j)
      if (std::fabs(a.m[i][j] - expected.m[i][j]) > 4e-7 * scale)
        return testing::AssertionFailure() << "row " << i << " column " << j << ": " << a.m[i][j]
                                           << ", expected " << expected.m[i][j];
  }
  return testing::AssertionSuccess();
}

struct Lens {
  float fov, aspect, nearZ, farZ;
};

// Only x, y and z are passed on, so the fourth number of each vector is filler.
struct Look {
  Float4 eye, focus, up;
};

void SetView(Render* render, const Look& l) {
  render->SetView(l.eye.x, l.eye.y, l.eye.z, l.focus.x, l.focus.y, l.focus.z, l.up.x, l.up.y,
                  l.up.z);
}

const Lens kDemoLens = {1.0466666f, 1.28f, 0.1f, 2560.0f};
const Look kDemoLook = {{0.0f, 0.88f, -2.1f, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}};

RefMatrix RefLens(const Lens& l) {
  return RefPerspectiveFovLH(l.fov, l.aspect, l.nearZ, l.farZ);
}

RefMatrix RefLook(const Look& l) {
  return RefLookAtLH({l.eye.x, l.eye.y, l.eye.z}, {l.focus.x, l.focus.y, l.focus.z},
                     {l.up.x, l.up.y, l.up.z});
}

// Each call replaces the whole matrix: repeating it changes nothing, and a new lens or eye
// does not combine with the last one.
TEST(Camera, EachCallStoresItsOwnMatrix) {
  const Lens other = {0.5f, 2.0f, 1.0f, 50.0f};
  Render render;
  render.SetProjection(kDemoLens.fov, kDemoLens.aspect, kDemoLens.nearZ, kDemoLens.farZ);
  const Matrix first = render.Proj;
  EXPECT_TRUE(NearRef(first, RefLens(kDemoLens)));
  render.SetProjection(kDemoLens.fov, kDemoLens.aspect, kDemoLens.nearZ, kDemoLens.farZ);
  EXPECT_TRUE(SameBits(render.Proj, first));
  render.SetProjection(other.fov, other.aspect, other.nearZ, other.farZ);
  EXPECT_TRUE(NearRef(render.Proj, RefLens(other)));

  const Look moved = {{3, 1, 4, 0}, {1, 5, 9, 0}, {0, 0, 1, 0}};
  SetView(&render, kDemoLook);
  const Matrix view = render.View;
  EXPECT_TRUE(NearRef(view, RefLook(kDemoLook)));
  SetView(&render, kDemoLook);
  EXPECT_TRUE(SameBits(render.View, view));
  SetView(&render, moved);
  EXPECT_TRUE(NearRef(render.View, RefLook(moved)));
}

// The limits are on size, not on sign or order. A field of view of 1.9e-5 is refused and 3e-5
// accepted; an aspect of 1e-5 is refused but -1 passes; far 5e-6 beyond near is refused, but far =
// 1 with near = 10 gives a finite q = 1 / (1 - 10), about -0.11.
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
    const Matrix view = render.View;
    render.SetProjection(c.lens.fov, c.lens.aspect, c.lens.nearZ, c.lens.farZ);
    if (c.refused) {
      EXPECT_TRUE(SameBits(render.Proj, before));
    } else {
      EXPECT_TRUE(NearRef(render.Proj, RefLens(c.lens)));
    }
    // Holds for both outcomes: a lens must not touch the view, accepted or not.
    EXPECT_TRUE(SameBits(render.View, view));
  }
}

// In the overflow case focus minus eye is 6e38, past the float limit of about 3.4e38, so two
// finite points give an infinite direction. An up parallel to the view makes a zero cross product,
// while (1e-3, 0, 1) against (0, 0, 1) leaves one of length 1e-3, which can still be normalized.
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
    const Matrix proj = render.Proj;
    SetView(&render, c.look);
    if (c.refused) {
      EXPECT_TRUE(SameBits(render.View, before));
    } else {
      EXPECT_TRUE(NearRef(render.View, RefLook(c.look)));
    }
    EXPECT_TRUE(SameBits(render.Proj, proj));
  }
}

}  // namespace
