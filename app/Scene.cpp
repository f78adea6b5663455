// The demo scene: a camera swinging around the origin over a 137 x 137 field of small boxes
// whose colours and wave phases come from a generator reset every frame. Every conversion
// between float and double is where it is on purpose: the values are reproducible bit for bit.
#include <cmath>
#include <cstdint>

#include "app/App.h"

float fSceneTime = 0.0f;
const float App::kFovY = static_cast<float>(3.14 / 3.0);  // 1.0466666, not pi/3

namespace {

const float kClearColor[4] = {0.0f, 0.0f, 1.0f, 1.0f};
const double kTimeStep = 0.015555;
const float kGridStart = -10.0f;
const double kGridStep = 0.22;
const float kGridEnd = 20.0f;

// A draw mapped to -1..1 for d in 0..32767; negative draws reach down to -3.
float Unit(int d) {
  return static_cast<float>(d) * 2.0f / 32767.0f - 1.0f;
}

}  // namespace

int App::Rand() {
  // Wrap-around additions, done unsigned.
  rnd[0] = static_cast<int32_t>(static_cast<uint32_t>(rnd[0]) + static_cast<uint32_t>(rnd[1]));
  rnd[1] = static_cast<int32_t>(static_cast<uint32_t>(rnd[1]) + static_cast<uint32_t>(rnd[2]));
  rnd[2] = static_cast<int32_t>(static_cast<uint32_t>(rnd[2]) + static_cast<uint32_t>(rnd[0]));
  return rnd[0] >> 16;
}

void App::Update() {
  render.Clear(kClearColor);
  fSceneTime = static_cast<float>(fSceneTime + kTimeStep);

  const float aspect = static_cast<float>(wnd.width) / static_cast<float>(wnd.height);
  render.SetProjection(kFovY, aspect, 0.1f, 2560.0f);

  const Float4 eye = SceneEye(fSceneTime);
  render.SetView(eye.x, eye.y, eye.z, 0, 0, 0, 0, 1, 0);

  QueueGrid();
  render.Draw(0);
}

Float4 App::SceneEye(float sceneTime) {
  const double t = sceneTime;
  return {static_cast<float>(std::sin(t * 0.4) * 2.3), 0.88f,
          static_cast<float>(std::cos(t * 0.3) * -2.1), 0.0f};
}

void App::QueueGrid() {
  rnd[0] = 1;
  rnd[1] = 456787;
  rnd[2] = 890123;

  float z = kGridStart;
  do {
    float x = kGridStart;
    do {
      const int d1 = Rand();
      const int d2 = Rand();
      const int d3 = Rand();
      const int d4 = Rand();
      const float blue = static_cast<float>(std::fabs(Unit(d1)) + 0.1);
      const float green = static_cast<float>(std::fabs(Unit(d2)) + 0.1);
      const float red = static_cast<float>(std::fabs(Unit(d3)) + 0.1);
      const float y = static_cast<float>(
          std::sin(static_cast<double>(Unit(d4)) + static_cast<double>(fSceneTime) * 5.3) * 0.05);
      render.AddRect(x, y, z, 0, 0, 0, 0.1f, 0.1f, 0.1f, red, green, blue, 1.0f);
      x = static_cast<float>(x + kGridStep);
    } while (x < kGridEnd);
    z = static_cast<float>(z + kGridStep);
  } while (z < kGridEnd);
}
