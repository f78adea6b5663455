// Two platform calls refusing at once, over every pair of start-up creations and the frames'
// Maps: the renderer never calls through a missing handle, its report shows each missing one
// as 00000000, frames go on, and teardown leaves nothing alive.
#include <gtest/gtest.h>
#include <platform_testing.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "render/Render.h"
#include "support/startup_faults.h"
#include "support/text.h"
#include "system/system_fixture.h"

namespace {

using platform_testing::Call;

// Start-up's creations in the order Init makes them, then the Map of each of three frames.
std::vector<test_support::StartUpFault> AllFaults() {
  std::vector<test_support::StartUpFault> faults = test_support::StartUpFaults();
  for (int frame = 0; frame < 3; ++frame) faults.push_back({Call::Map, frame, "", nullptr});
  return faults;
}
const std::vector<test_support::StartUpFault> kFaults = AllFaults();
const int kFaultCount = static_cast<int>(kFaults.size());

// The handle report as the renderer must print it for the handles it holds.
std::string ExpectedReport(const Render& r) {
  const struct {
    const char* label;
    const void* handle;
  } lines[] = {{"dev", r.dev},         {"ctx", r.ctx},
               {"chain", r.chain},     {"RTV", r.RTV},
               {"DTex", r.DTex},       {"DSS", r.DSS},
               {"DSV", r.DSV},         {"IL", r.IL},
               {"VS", r.VS},           {"PS", r.PS},
               {"GS", r.GS},           {"BS", r.BS},
               {"SState", r.SState},   {"VInstBuf", r.VInstBuf},
               {"BackTex", r.BackTex}, {"BackRTV", r.BackRTV},
               {"BackSRV", r.BackSRV}};
  std::string report;
  char line[64];
  for (const auto& l : lines) {
    std::snprintf(line, sizeof line, "%-12s = 0x%08" PRIXPTR "\n", l.label,
                  reinterpret_cast<uintptr_t>(l.handle));
    report += line;
  }
  return report;
}

// Each fault alone (second -1), then every pair of faults on two different calls: the
// injection holds one entry per call.
std::vector<std::pair<int, int>> Combinations() {
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < kFaultCount; ++i) pairs.emplace_back(i, -1);
  for (int i = 0; i < kFaultCount; ++i)
    for (int j = i + 1; j < kFaultCount; ++j)
      if (kFaults[i].call != kFaults[j].call) pairs.emplace_back(i, j);
  return pairs;
}

class FaultCombination : public SystemFixture,
                         public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FaultCombination, KeepsRunningReportsNullsAndReleasesEverything) {
  std::vector<const test_support::StartUpFault*> faults = {&kFaults[GetParam().first]};
  if (GetParam().second >= 0) faults.push_back(&kFaults[GetParam().second]);
  const int before = platform_testing::LiveObjectsTotal();
  {
    Render render;
    for (const test_support::StartUpFault* f : faults) platform_testing::FailCall(f->call, f->skip);
    const std::string out = Init(render);
    const std::string frames = RunFrames(render, 3);

    bool anyFired = false;
    for (const test_support::StartUpFault* f : faults) {
      // A fault may never come due when the other one stops the calls before it.
      if (platform_testing::PendingFailures(f->call) != 0) continue;
      anyFired = true;
      if (f->handle) {
        EXPECT_EQ(f->handle(render), nullptr) << platform_testing::CallName(f->call);
      }
    }
    platform_testing::ClearFailures();
    EXPECT_TRUE(anyFired) << "no fault came due";

    const size_t last = out.rfind("dev          = ");
    ASSERT_NE(last, std::string::npos) << out;
    EXPECT_EQ(out.substr(last, out.find("MSAA.Count", last) - last), ExpectedReport(render));

    // Frames draw the boxes whenever the scene's objects exist; a failed Map still draws.
    const bool drawable = render.VS && render.IL && render.GS && render.PS && render.ctx &&
                          render.VInstBuf && render.Meshes[0].VB;
    const size_t drawn = test_support::Count(frames, "Debug : vRectBatch -> 5\n");
    EXPECT_EQ(drawn, drawable ? 3u : 0u) << frames;
    EXPECT_TRUE(render.vRectBatch.empty());
  }
  EXPECT_EQ(platform_testing::LiveObjectsTotal(), before);
}

INSTANTIATE_TEST_SUITE_P(AloneAndInPairs, FaultCombination, testing::ValuesIn(Combinations()),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                           std::string name;
                           for (int i : {info.param.first, info.param.second})
                             if (i >= 0)
                               name += std::string(name.empty() ? "" : "_and_") +
                                       platform_testing::CallName(kFaults[i].call) +
                                       std::to_string(kFaults[i].skip);
                           return name;
                         });

}  // namespace
