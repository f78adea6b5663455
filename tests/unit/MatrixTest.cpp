/*
 * Checks the float matrix functions against double-precision references and hand-worked results.
 * Each Matrix is read back through ElementsOf as sixteen floats, then compared element by element
 * or used to carry points as row vectors through RefTransform. Tolerances follow the arithmetic:
 * values that are only moved or set are compared exactly, while rounded ones get a bound suited to
 * their size. Random inputs come from fixed seeds, so a failing trial repeats on the next run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "math/Matrix.h"
#include "tests/unit/ReferenceMath.h"

namespace {

const double kPi = 3.14159265358979323846;

// Builds a float from its exact bit pattern, so no decimal rounding comes between the table and
// the value tested. The memcpy reads the bits without breaking the aliasing rules. For example,
// 0x3F85F92C is about 1.0466667.
float FloatFromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof(f));
  return f;
}

Matrix RandomMatrix(std::mt19937* rng) {
  std::uniform_real_distribution<float> value(-10.0f, 10.0f);
  Matrix m;
  // Braced initializers are evaluated left to right, so the draws fill the row in a fixed order
  // and the seed determines each element.
  for (Float4& row : m.r) row = {value(*rng), value(*rng), value(*rng), value(*rng)};
  return m;
}

// The tolerance is absolute, so callers choose it for the size of their elements. EXPECT rather
// than ASSERT lets one run show every wrong element.
void ExpectRowsNear(const Matrix& actual, const RefMatrix& expected, double tolerance) {
  const Elements a = ElementsOf(actual);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(a.m[i][j], expected.m[i][j], tolerance) << "row " << i << " column " << j;
}

// The point (x, y, z, 1) times m.
void Project(const Matrix& m, double x, double y, double z, double out[4]) {
  // With w = 1 the last row of m adds its translation. The result is not divided by w, so tests of
  // a projection must do that themselves.
  const double p[4] = {x, y, z, 1.0};
  RefTransform(p, ToRef(m), out);
}

TEST(MatrixMultiply, MatchesTheSumOverKWithinFloatRounding) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 200; ++trial) {
    const Matrix a = RandomMatrix(&rng);
    const Matrix b = RandomMatrix(&rng);
    const Elements product = ElementsOf(MatrixMultiply(a, b));
    const RefMatrix expected = RefMultiply(ToRef(a), ToRef(b));
    // The error bound scales with the terms, not with their sum, because terms can cancel. Four
    // products of size 50 give a magnitude of 200 and a tolerance of 2e-4, even if they add up to
    // nearly zero.
    const RefMatrix magnitude = RefMagnitude(ToRef(a), ToRef(b));
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        ASSERT_NEAR(product.m[i][j], expected.m[i][j], 1e-6 * magnitude.m[i][j])
            << "trial " << trial << " row " << i << " column " << j;
  }
}

TEST(MatrixMultiply, LeftOperandIsAppliedFirst) {
  struct Case {
    const char* name;
    Matrix m;
    double point[3];
    double expected[4];
  };
  const Matrix scale = MatrixScaling(2.0f, 3.0f, 4.0f);
  const Matrix move = MatrixTranslation(1.0f, 2.0f, 3.0f);
  // The origin tells the two orders apart: moved first, it reaches (1, 2, 3) and is scaled to (2,
  // 6, 12); scaled first, it stays put and ends at (1, 2, 3).
  const Case cases[] = {
      {"scaling", scale, {1, -1, 0.5}, {2, -3, 2, 1}},
      {"translation", move, {1, -1, 0.5}, {2, 1, 3.5, 1}},
      {"move, then scale", MatrixMultiply(move, scale), {0, 0, 0}, {2, 6, 12, 1}},
      {"scale, then move", MatrixMultiply(scale, move), {0, 0, 0}, {1, 2, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double out[4];
    Project(c.m, c.point[0], c.point[1], c.point[2], out);
    for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(out[j], c.expected[j]) << "component " << j;
  }
}

TEST(MatrixTranspose, SwapsRowsAndColumns) {
  std::mt19937 rng(11);
  const Matrix m = RandomMatrix(&rng);
  const Elements original = ElementsOf(m);
  const Elements transposed = ElementsOf(MatrixTranspose(m));
  // Transposing moves floats without arithmetic, so the comparison is exact.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(transposed.m[i][j], original.m[j][i]);
}

TEST(MatrixPerspectiveFovLH, QuarterTurnFromOneToEleven) {
  const Matrix p = MatrixPerspectiveFovLH(static_cast<float>(kPi / 2), 1.0f, 1.0f, 11.0f);
  // Half the angle is 45 degrees, so both lens scales are 1. The depth terms are 11 / (11 - 1) =
  // 1.1 and -1.1 * 1 = -1.1.
  ExpectRowsNear(p, RefRows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1, 1, 0, 0, -1.1, 0), 2e-7);
}

// Each lens against 1 / tan(a / 2) and f / (f - n) in double, and the near and far planes
// landing on depth 0 and 1 with clip w equal to the view-space z.
TEST(MatrixPerspectiveFovLH, MatchesTheLensAndMapsNearAndFarToZeroAndOne) {
  struct Lens {
    const char* name;
    float fov, aspect, nearZ, farZ;
  };
  const Lens lenses[] = {
      {"quarter turn", static_cast<float>(kPi / 2), 1.0f, 1.0f, 11.0f},
      {"the demo's", FloatFromBits(0x3F85F92C), 1.28f, 0.1f, 2560.0f},
      {"narrow and wide", 0.25f, 2.5f, 2.0f, 100.0f},
  };
  for (const Lens& lens : lenses) {
    SCOPED_TRACE(lens.name);
    const Matrix p = MatrixPerspectiveFovLH(lens.fov, lens.aspect, lens.nearZ, lens.farZ);
    const Elements e = ElementsOf(p);
    const double h = 1.0 / std::tan(0.5 * lens.fov);
    // Both planes are widened before the subtraction, so the reference is not rounded to float
    // until the comparison.
    const double q = static_cast<double>(lens.farZ) / (static_cast<double>(lens.farZ) - lens.nearZ);
    EXPECT_FLOAT_EQ(e.m[0][0], static_cast<float>(h / lens.aspect));
    EXPECT_FLOAT_EQ(e.m[1][1], static_cast<float>(h));
    EXPECT_FLOAT_EQ(e.m[2][2], static_cast<float>(q));
    EXPECT_FLOAT_EQ(e.m[3][2], static_cast<float>(-q * lens.nearZ));
    EXPECT_EQ(e.m[2][3], 1.0f);
    // These eleven elements and the five checked above make up the whole matrix. The comparison is
    // exact, though it accepts negative zero.
    const int zeros[][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3},
                            {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 3}};
    for (const auto& z : zeros) EXPECT_EQ(e.m[z[0]][z[1]], 0.0f) << z[0] << "," << z[1];

    double nearPoint[4], farPoint[4];
    // On the axis, clip z is q * z - q * near. For the first lens that is 1.1 - 1.1 = 0 at the
    // near plane and 12.1 - 1.1 = 11 at the far one, where w is also 11 and the depth becomes 1.
    Project(p, 0, 0, lens.nearZ, nearPoint);
    Project(p, 0, 0, lens.farZ, farPoint);
    EXPECT_FLOAT_EQ(static_cast<float>(nearPoint[3]), lens.nearZ);
    EXPECT_FLOAT_EQ(static_cast<float>(farPoint[3]), lens.farZ);
    EXPECT_NEAR(nearPoint[2] / nearPoint[3], 0.0, 1e-6);
    EXPECT_NEAR(farPoint[2] / farPoint[3], 1.0, 1e-6);
  }
}

TEST(MatrixLookAtLH, OriginFiveUnitsAheadWhateverTheUpLength) {
  const Float4 eye = {0, 0, -5, 0};
  const Float4 focus = {0, 0, 0, 0};
  // Only the part of up across the view direction counts. All three lean towards +y once their z
  // part is dropped, so they must give the same matrix.
  const Float4 ups[] = {{0, 1, 0, 0}, {0, 2, 1, 0}, {0, 0.25f, -3, 0}};
  for (const Float4& up : ups) {
    SCOPED_TRACE(testing::Message() << "up " << up.x << " " << up.y << " " << up.z);
    ExpectRowsNear(MatrixLookAtLH(eye, focus, up),
                   RefRows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1), 1e-6);
  }
}

// A view matrix is a rigid move: the eye goes to the origin, the focus straight ahead on +z,
// up stays up, and the axes stay orthonormal and left-handed.
TEST(MatrixLookAtLH, MovesTheEyeToTheOriginFacingTheFocus) {
  struct Camera {
    Float4 eye, focus, up;
  };
  // The last camera looks straight down and so takes +z as up; an up vector along the view would
  // give a zero cross product and no x axis.
  const Camera cameras[] = {
      {{0, 0.88f, -2.1f, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}},
      {{2.3f * 0.8414710f, 0.88f, -2.1f * 0.9553365f, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}},
      {{3, -4, 12, 0}, {-1, 2, 0.5f, 0}, {0.3f, 0.9f, -0.2f, 0}},
      {{0, 10, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}},
  };
  for (const Camera& c : cameras) {
    SCOPED_TRACE(testing::Message() << "eye " << c.eye.x << " " << c.eye.y << " " << c.eye.z);
    const Matrix view = MatrixLookAtLH(c.eye, c.focus, c.up);
    const double dx = c.focus.x - c.eye.x, dy = c.focus.y - c.eye.y, dz = c.focus.z - c.eye.z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);

    double eye[4], focus[4], up[4];
    Project(view, c.eye.x, c.eye.y, c.eye.z, eye);
    Project(view, c.focus.x, c.focus.y, c.focus.z, focus);
    // With w = 0 the translation row drops out, so this transforms a direction rather than a
    // point.
    const double upDirection[4] = {c.up.x, c.up.y, c.up.z, 0};
    RefTransform(upDirection, ToRef(view), up);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(eye[j], 0.0, 1e-5) << "eye " << j;
    EXPECT_NEAR(focus[0], 0.0, 1e-5);
    EXPECT_NEAR(focus[1], 0.0, 1e-5);
    EXPECT_NEAR(focus[2], distance, 1e-5 * distance);
    // Up may tilt along z when it is not square to the view, so only its x part must vanish and
    // its y part be positive.
    EXPECT_NEAR(up[0], 0.0, 1e-6);
    EXPECT_GT(up[1], 0.0);

    const Elements e = ElementsOf(view);
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        const double dot = e.m[a][0] * e.m[b][0] + e.m[a][1] * e.m[b][1] + e.m[a][2] * e.m[b][2];
        EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-6) << "rows " << a << " and " << b;
      }
    // The dot products would also pass for a mirrored basis, such as one with x negated. The
    // determinant tells them apart: +1 for a rotation, -1 for a mirror.
    const double det = e.m[0][0] * (e.m[1][1] * e.m[2][2] - e.m[1][2] * e.m[2][1]) -
                       e.m[0][1] * (e.m[1][0] * e.m[2][2] - e.m[1][2] * e.m[2][0]) +
                       e.m[0][2] * (e.m[1][0] * e.m[2][1] - e.m[1][1] * e.m[2][0]);
    EXPECT_NEAR(det, 1.0, 1e-6);
    EXPECT_EQ(e.m[0][3], 0.0f);
    EXPECT_EQ(e.m[1][3], 0.0f);
    EXPECT_EQ(e.m[2][3], 0.0f);
    EXPECT_EQ(e.m[3][3], 1.0f);
  }
}

TEST(MatrixRotationRollPitchYaw, QuarterYawTurnsXOntoMinusZ) {
  const Matrix r = MatrixRotationRollPitchYaw(0.0f, static_cast<float>(kPi / 2), 0.0f);
  // The float nearest pi / 2 is not exact and its cosine is about -4e-8, so the zeros need a
  // tolerance.
  ExpectRowsNear(r, RefRows(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1), 1e-7);
  double x[4];
  Project(r, 1, 0, 0, x);
  EXPECT_NEAR(x[0], 0.0, 1e-7);
  EXPECT_NEAR(x[1], 0.0, 1e-7);
  EXPECT_NEAR(x[2], -1.0, 1e-7);
}

TEST(MatrixRotationRollPitchYaw, RollThenPitchThenYaw) {
  struct Angles {
    float pitch, yaw, roll;
  };
  // The first three cases turn one axis each, so a wrong sign shows up alone. The others mix the
  // axes, including a quarter-turn pitch and angles beyond half a turn.
  const Angles cases[] = {
      {0.3f, 0, 0},        {0, 0.7f, 0},        {0, 0, -1.1f},
      {0.5f, -1.2f, 2.0f}, {-2.9f, 3.1f, 0.4f}, {1.5707964f, 0.25f, -0.75f},
      {6.0f, -5.0f, 4.5f},
  };
  for (const Angles& a : cases) {
    SCOPED_TRACE(testing::Message()
                 << "pitch " << a.pitch << " yaw " << a.yaw << " roll " << a.roll);
    ExpectRowsNear(MatrixRotationRollPitchYaw(a.pitch, a.yaw, a.roll),
                   RefRollPitchYaw(a.pitch, a.yaw, a.roll), 1e-6);
  }
}

TEST(MatrixRotationRollPitchYaw, NoAnglesGivesTheIdentity) {
  // Sine and cosine of zero are exactly 0 and 1, so the rotation must match the identity without a
  // tolerance.
  const Matrix matrices[] = {MatrixIdentity(), MatrixRotationRollPitchYaw(0.0f, 0.0f, 0.0f)};
  for (const Matrix& m : matrices) {
    const Elements e = ElementsOf(m);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(e.m[i][j], i == j ? 1.0f : 0.0f) << i << "," << j;
  }
}

}  // namespace
