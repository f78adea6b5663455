// A long run of frames with a reload every third one while both shader files rotate through
// good, broken, empty, binary and missing contents: nothing crashes, every broken file says
// so, the last good objects stay in use, and neither objects nor memory pile up: the blocks
// from operator new are counted exactly (support/counting_new.cpp).
#include <gtest/gtest.h>
#include <platform_testing.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "render/Render.h"
#include "scene_reference.h"
#include "support/counting_new.h"
#include "support/text.h"
#include "system_fixture.h"

namespace {

using platform_testing::Kind;

// What a reload does to one shader object.
enum class After { Replaced, Kept, Null };

// What the pixel stage in use paints the boxes with; Unknown: nothing is drawn.
enum class Paint { Shaded, Green, Unknown };

struct Variant {
  const char* name;
  bool present;
  std::string content;
  std::vector<std::string> says;    // console fragments the reload must print
  std::vector<std::string> silent;  // and the ones it must not
  std::vector<After> objects;       // scene: VS, IL, GS, PS; pass: SwapVS, SwapIL, SwapPS
  Paint paint = Paint::Unknown;     // scene: what its pixel stage paints, when it compiles
};

// Bytes that are no text at all, zeros included.
std::string Binary() {
  std::string bytes(4096, '\0');
  unsigned state = 12345;
  for (char& c : bytes) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
  return bytes;
}

const char* const kNoScene = kNoSceneShader;
const char* const kNoGeometry = kNoGeometryShader;
const char* const kNoPixel = kNoPixelShader;
const char* const kNoSwap = kNoSwapShader;
const char* const kNoSwapPixel = kNoSwapPixelShader;

std::vector<Variant> SceneVariants() {
  const After R = After::Replaced, K = After::Kept, N = After::Null;
  const std::vector<std::string> all = {kNoScene, kNoGeometry, kNoPixel};
  return {
      {"good",
       true,
       SystemFixture::ProjectShader("shader.hlsl"),
       {},
       {"ERROR"},
       {R, R, R, R},
       Paint::Shaded},
      {"syntax error",
       true,
       SystemFixture::ProjectShader("shader.hlsl") + "\nnot hlsl at all(\n",
       {"ERROR : ", kNoScene, kNoGeometry, kNoPixel},
       {},
       {K, K, K, K}},
      {"no vertex entry point",
       true,
       SystemFixture::ProjectShaderWith("shader.hlsl", "vs_main(", "vs_main_renamed("),
       {"ERROR : ", kNoScene},
       {kNoGeometry, kNoPixel},
       {K, K, R, R},
       Paint::Shaded},
      {"input outside the layout",
       true,
       SystemFixture::ProjectShaderWith("shader.hlsl", "float4 uv : TEXCOORD0;",
                                        "float4 uv : NORMAL0;"),
       {},
       {"ERROR"},
       {R, N, R, R},
       Paint::Shaded},
      {"geometry stage broken",
       true,
       SystemFixture::ProjectShaderWith("shader.hlsl", "[maxvertexcount(3)]", ""),
       {"ERROR : ", kNoGeometry},
       {kNoScene, kNoPixel},
       {R, R, K, R},
       Paint::Shaded},
      {"constant green",
       true,
       SystemFixture::ProjectShaderWith("shader.hlsl", "return p.color;",
                                        "return float4(0.0, 1.0, 0.0, 1.0);"),
       {},
       {"ERROR"},
       {R, R, R, R},
       Paint::Green},
      {"empty", true, "", all, {}, {K, K, K, K}},
      {"binary", true, Binary(), all, {}, {K, K, K, K}},
      {"missing", false, "", all, {}, {K, K, K, K}},
  };
}

std::vector<Variant> SwapVariants() {
  const After R = After::Replaced, K = After::Kept, N = After::Null;
  return {
      {"good", true, SystemFixture::ProjectShader("swap.hlsl"), {}, {"ERROR"}, {R, R, R}},
      {"syntax error",
       true,
       "float4 ps_main( {\n" + SystemFixture::ProjectShader("swap.hlsl"),
       {"ERROR : ", kNoSwap},
       {kNoSwapPixel},
       {K, K, K}},
      {"no pixel entry point",
       true,
       SystemFixture::ProjectShaderWith("swap.hlsl", "ps_main(", "ps_main_renamed("),
       {"ERROR : ", kNoSwapPixel},
       {kNoSwap},
       {R, R, K}},
      {"input outside the layout",
       true,
       SystemFixture::ProjectShaderWith("swap.hlsl", "float4 uv : TEXCOORD0;",
                                        "float4 uv : NORMAL0;"),
       {},
       {"ERROR"},
       {R, N, R}},
      {"empty", true, "", {kNoSwap}, {kNoSwapPixel}, {K, K, K}},
      {"binary", true, Binary(), {kNoSwap}, {kNoSwapPixel}, {K, K, K}},
      {"missing", false, "", {kNoSwap}, {kNoSwapPixel}, {K, K, K}},
  };
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

class Soak : public SystemFixture {
 protected:
  void Place(const char* name, const Variant& v) {
    std::remove(name);
    if (v.present) WriteFile(name, v.content);
  }

  static std::string Captured(void (Render::*step)(), Render& render) {
    testing::internal::CaptureStdout();
    (render.*step)();
    return testing::internal::GetCapturedStdout();
  }

  static void CheckMessages(const std::string& out, const Variant& v, const char* file) {
    for (const std::string& s : v.says)
      EXPECT_NE(out.find(s), std::string::npos) << file << " " << v.name << ": " << s << "\n"
                                                << out;
    for (const std::string& s : v.silent)
      EXPECT_EQ(out.find(s), std::string::npos) << file << " " << v.name << ": " << s << "\n"
                                                << out;
  }

  static void CheckObjects(const std::vector<void*>& before, const std::vector<void*>& after,
                           const Variant& v, const char* file) {
    for (size_t i = 0; i < before.size(); ++i) {
      switch (v.objects[i]) {
        case After::Replaced:
          // The old object is held across the reload, so a new one cannot reuse its address.
          EXPECT_NE(after[i], nullptr) << file << " " << v.name << " object " << i;
          EXPECT_NE(after[i], before[i]) << file << " " << v.name << " object " << i << " kept";
          break;
        case After::Kept:
          EXPECT_EQ(after[i], before[i]) << file << " " << v.name << " object " << i;
          break;
        case After::Null:
          EXPECT_EQ(after[i], nullptr) << file << " " << v.name << " object " << i;
          break;
      }
    }
  }

  // Takes a reference on each object, so none is freed (and its address reused) while held.
  static std::vector<IUnknown*> Held(std::vector<IUnknown*> objects) {
    for (IUnknown* o : objects)
      if (o) o->AddRef();
    return objects;
  }
  static void Release(const std::vector<IUnknown*>& objects) {
    for (IUnknown* o : objects)
      if (o) o->Release();
  }
  static std::vector<void*> AsVoid(const std::vector<IUnknown*>& objects) {
    return std::vector<void*>(objects.begin(), objects.end());
  }

  // RunFrames draws its middle box (colour (1, 0.5, 0.2)) straight ahead of the eye, so the
  // centre of the target shows its -z face. Mip 3 texel (64, 50) averages pixels 512 to 519 of
  // rows 400 to 407, all on that face. Unknown: the scene draws nothing, only the clear colour.
  static void CheckPicture(Render& render, Paint paint, int reload, const char* name) {
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(platform_testing::ReadBack(render.BackTex, 3, &bytes));
    ASSERT_EQ(bytes.size(), 128u * 100u * 16u);
    float texel[4];
    std::memcpy(texel, &bytes[(50 * 128 + 64) * 16], sizeof texel);
    const double s = scene_ref::Shade(scene_ref::kNegZ);
    double expected[4] = {0, 0, 1, 1};
    if (paint == Paint::Shaded) {
      expected[0] = 1.0 * s;
      expected[1] = 0.5 * s;
      expected[2] = 0.2 * s;
    } else if (paint == Paint::Green) {
      expected[0] = 0;
      expected[1] = 1;
      expected[2] = 0;
    }
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(texel[c], expected[c], 1e-5)
          << "reload " << reload << " (" << name << "), channel " << c;
  }

  static std::vector<int> LiveCounts() {
    std::vector<int> counts;
    for (int k = 0; k < static_cast<int>(Kind::Count); ++k)
      counts.push_back(platform_testing::LiveObjects(static_cast<Kind>(k)));
    return counts;
  }
};

// The kinds whose live count moved, for a failure's message.
std::string Changed(const std::vector<int>& from, const std::vector<int>& to) {
  std::string out;
  for (size_t k = 0; k < from.size(); ++k)
    if (from[k] != to[k])
      out += std::string(" ") + platform_testing::KindName(static_cast<Kind>(k)) + " " +
             std::to_string(from[k]) + " -> " + std::to_string(to[k]);
  return out;
}

// Long by hand: BOXFIELD_SOAK_FRAMES=30000.
int SoakFrames() {
  const char* env = std::getenv("BOXFIELD_SOAK_FRAMES");
  return env && std::atoi(env) > 0 ? std::atoi(env) : 3000;
}

TEST_F(Soak, ReloadEveryThirdFrameThroughGoodAndBrokenFiles) {
  const std::vector<Variant> scene = SceneVariants();
  const std::vector<Variant> swap = SwapVariants();
  const int reloads = SoakFrames() / 3;
  const int warmUp = reloads / 5;

  Render render;
  Init(render);
  const std::vector<int> baseline = LiveCounts();
  const int baselineTotal = platform_testing::LiveObjectsTotal();
  long warmRss = -1;
  long settledLive = -1;  // blocks alive after the first reload past warm-up with both files good
  int goodReloads = 0;
  Paint paint = Paint::Shaded;

  for (int r = 0; r < reloads && !HasFailure(); ++r) {
    // 9 and 7 share no factor, so every pair of contents comes round every 63 reloads.
    const Variant& sv = scene[r % scene.size()];
    const Variant& wv = swap[r % swap.size()];
    Place("shader.hlsl", sv);
    Place("swap.hlsl", wv);

    const std::vector<IUnknown*> sceneBefore = Held({render.VS, render.IL, render.GS, render.PS});
    const std::vector<IUnknown*> swapBefore = Held({render.SwapVS, render.SwapIL, render.SwapPS});
    const std::string sceneOut = Captured(&Render::ResetShader, render);
    const std::string swapOut = Captured(&Render::InitBackSwap, render);
    CheckMessages(sceneOut, sv, "shader.hlsl");
    CheckMessages(swapOut, wv, "swap.hlsl");
    CheckObjects(AsVoid(sceneBefore), {render.VS, render.IL, render.GS, render.PS}, sv,
                 "shader.hlsl");
    CheckObjects(AsVoid(swapBefore), {render.SwapVS, render.SwapIL, render.SwapPS}, wv,
                 "swap.hlsl");
    Release(sceneBefore);
    Release(swapBefore);
    EXPECT_EQ(platform_testing::LiveObjects(Kind::Blob), 0) << "a blob outlived its compile";
    if (sv.objects[3] == After::Replaced) paint = sv.paint;
    const bool drawable = render.VS && render.IL && render.GS && render.PS;
    const std::string frames = RunFrames(render, 3);
    EXPECT_EQ(test_support::Count(frames, "Debug : vRectBatch -> 5\n"), drawable ? 3u : 0u)
        << "reload " << r << "\n"
        << frames;
    // The picture follows the file: the middle box shows what the pixel stage in use paints.
    CheckPicture(render, drawable ? paint : Paint::Unknown, r, sv.name);
    // Counted after the frames: until the next frame binds the new objects the context
    // still holds the ones a reload replaced. A broken reload may drop an input layout,
    // never add an object.
    EXPECT_LE(platform_testing::LiveObjectsTotal(), baselineTotal)
        << "reload " << r << ":" << Changed(baseline, LiveCounts());
    if (&sv == &scene[0] && &wv == &swap[0]) {
      ++goodReloads;
      EXPECT_EQ(LiveCounts(), baseline) << "reload " << r << ":" << Changed(baseline, LiveCounts());
      // Every reload since the last good one has given back all it took: the same blocks
      // are alive as the last time both files were good.
      if (r > warmUp) {
        const long live = test_support::LiveAllocations();
        if (settledLive < 0) settledLive = live;
        EXPECT_EQ(live, settledLive) << "reload " << r << ": blocks alive";
      }
    }

    if (r == warmUp) warmRss = ResidentKiB();
  }
  const long endRss = ResidentKiB();
  EXPECT_GT(goodReloads, 0);
  EXPECT_GE(settledLive, 0) << "no reload past warm-up had both files good";
  // The count above covers operator new only: the system, the layer and the driver's C++.
  // What the driver takes with malloc is seen only in resident memory, which also holds
  // ASan's quarantine and the allocator's caches, so the bound is a generous one: losing a
  // compile's few tens of KiB per reload would still cross it well before the end.
  EXPECT_LT(endRss - warmRss, 16 * 1024)
      << warmRss << " KiB after warm-up, " << endRss << " KiB at the end";
  std::printf(
      "soak: %d frames, %d reloads (%d with both files good), %ld blocks alive, VmRSS %ld -> "
      "%ld KiB\n",
      reloads * 3, reloads, goodReloads, settledLive, warmRss, endRss);
}

}  // namespace
