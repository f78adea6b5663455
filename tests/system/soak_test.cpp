// A long run of frames with a reload every third one while both shader files rotate through
// good, broken, empty, binary and missing contents: nothing crashes, every broken file says
// so, the last good objects stay in use, and neither objects nor memory pile up.
#include <gtest/gtest.h>
#include <platform_testing.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "render/Render.h"
#include "system_fixture.h"

namespace {

using platform_testing::Kind;

// What a reload does to one shader object.
enum class After { Replaced, Kept, Null };

struct Variant {
  const char* name;
  bool present;
  std::string content;
  std::vector<std::string> says;    // console fragments the reload must print
  std::vector<std::string> silent;  // and the ones it must not
  std::vector<After> objects;       // scene: VS, IL, GS, PS; pass: SwapVS, SwapIL, SwapPS
};

// Bytes that are no text at all, zeros included.
std::string Binary() {
  std::string bytes(4096, '\0');
  unsigned state = 12345;
  for (char& c : bytes) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
  return bytes;
}

const char kNoScene[] = "ERROR Render::ResetShader : Not found file shader.hlsl";
const char kNoGeometry[] = "ERROR Render::ResetShader : CreateGeometryShader";
const char kNoPixel[] = "ERROR Render::ResetShader : CreatePixelShader";
const char kNoSwap[] = "ERROR Render::InitBackSwap : Not found file swap.hlsl";
const char kNoSwapPixel[] = "ERROR Pixel Shader\n";

std::vector<Variant> SceneVariants() {
  const After R = After::Replaced, K = After::Kept, N = After::Null;
  const std::vector<std::string> all = {kNoScene, kNoGeometry, kNoPixel};
  return {
      {"good", true, SystemFixture::ProjectShader("shader.hlsl"), {}, {"ERROR"}, {R, R, R, R}},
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
       {K, K, R, R}},
      {"input outside the layout",
       true,
       SystemFixture::ProjectShaderWith("shader.hlsl", "float4 uv : TEXCOORD0;",
                                        "float4 uv : NORMAL0;"),
       {},
       {"ERROR"},
       {R, N, R, R}},
      {"geometry stage broken",
       true,
       SystemFixture::ProjectShaderWith("shader.hlsl", "[maxvertexcount(3)]", ""),
       {"ERROR : ", kNoGeometry},
       {kNoScene, kNoPixel},
       {R, R, K, R}},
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

size_t Count(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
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
          EXPECT_NE(after[i], nullptr) << file << " " << v.name << " object " << i;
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
  int goodReloads = 0;

  for (int r = 0; r < reloads && !HasFailure(); ++r) {
    // 8 and 7 share no factor, so every pair of contents comes round every 56 reloads.
    const Variant& sv = scene[r % scene.size()];
    const Variant& wv = swap[r % swap.size()];
    Place("shader.hlsl", sv);
    Place("swap.hlsl", wv);

    const std::vector<void*> sceneBefore = {render.VS, render.IL, render.GS, render.PS};
    const std::vector<void*> swapBefore = {render.SwapVS, render.SwapIL, render.SwapPS};
    const std::string sceneOut = Captured(&Render::ResetShader, render);
    const std::string swapOut = Captured(&Render::InitBackSwap, render);
    CheckMessages(sceneOut, sv, "shader.hlsl");
    CheckMessages(swapOut, wv, "swap.hlsl");
    CheckObjects(sceneBefore, {render.VS, render.IL, render.GS, render.PS}, sv, "shader.hlsl");
    CheckObjects(swapBefore, {render.SwapVS, render.SwapIL, render.SwapPS}, wv, "swap.hlsl");
    EXPECT_EQ(platform_testing::LiveObjects(Kind::Blob), 0) << "a blob outlived its compile";
    const bool drawable = render.VS && render.IL && render.GS && render.PS;
    const std::string frames = RunFrames(render, 3);
    EXPECT_EQ(Count(frames, "Debug : vRectBatch -> 5\n"), drawable ? 3u : 0u)
        << "reload " << r << "\n"
        << frames;
    // Counted after the frames: until the next frame binds the new objects the context
    // still holds the ones a reload replaced. A broken reload may drop an input layout,
    // never add an object.
    EXPECT_LE(platform_testing::LiveObjectsTotal(), baselineTotal)
        << "reload " << r << ":" << Changed(baseline, LiveCounts());
    if (&sv == &scene[0] && &wv == &swap[0]) {
      ++goodReloads;
      EXPECT_EQ(LiveCounts(), baseline) << "reload " << r << ":" << Changed(baseline, LiveCounts());
    }

    if (r == warmUp) warmRss = ResidentKiB();
  }
  const long endRss = ResidentKiB();
  EXPECT_GT(goodReloads, 0);
  // Past warm-up (and, under ASan, past filling its quarantine) memory stays put: losing a
  // compile's few tens of KiB per reload would cross this margin well before the end.
  EXPECT_LT(endRss - warmRss, 16 * 1024)
      << warmRss << " KiB after warm-up, " << endRss << " KiB at the end";
  std::printf("soak: %d frames, %d reloads (%d with both files good), VmRSS %ld -> %ld KiB\n",
              reloads * 3, reloads, goodReloads, warmRss, endRss);
}

}  // namespace
