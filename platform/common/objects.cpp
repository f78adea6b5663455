// Live-object counts and the injected-failure schedule.
#include "objects.h"

#include <array>
#include <cstdio>

#include "process_settings.h"

namespace plat {
namespace {

struct Schedule {
  int skip = 0;
  int count = 0;
  HRESULT hr = S_OK;
};

std::array<int, static_cast<size_t>(Kind::Count)> g_live{};
std::array<Schedule, static_cast<size_t>(Call::Count)> g_faults{};

// The objects still alive when the process exits, on request (process_settings.h).
struct ExitReport {
  ~ExitReport() {
    if (!Settings().report_live) return;
    std::fprintf(stderr, "platform: live objects at exit: %d\n",
                 platform_testing::LiveObjectsTotal());
    for (size_t k = 0; k < g_live.size(); ++k)
      if (g_live[k] != 0)
        std::fprintf(stderr, "platform:   %s %d\n",
                     platform_testing::KindName(static_cast<Kind>(k)), g_live[k]);
  }
} g_exit_report;

}  // namespace

void CountObject(Kind kind, int delta) {
  g_live[static_cast<size_t>(kind)] += delta;
}

HRESULT InjectedResult(Call call) {
  Schedule& s = g_faults[static_cast<size_t>(call)];
  if (s.count == 0) return S_OK;
  if (s.skip > 0) {
    --s.skip;
    return S_OK;
  }
  --s.count;
  return s.hr;
}

}  // namespace plat

namespace platform_testing {

#define PLATFORM_TESTING_NAME(name) #name,

const char* KindName(Kind kind) {
  static const char* const kNames[] = {PLATFORM_TESTING_KINDS(PLATFORM_TESTING_NAME)};
  return kNames[static_cast<size_t>(kind)];
}

const char* CallName(Call call) {
  static const char* const kNames[] = {PLATFORM_TESTING_CALLS(PLATFORM_TESTING_NAME)};
  return kNames[static_cast<size_t>(call)];
}

#undef PLATFORM_TESTING_NAME

int LiveObjects(Kind kind) {
  return plat::g_live[static_cast<size_t>(kind)];
}

int LiveObjectsTotal() {
  int total = 0;
  for (int n : plat::g_live) total += n;
  return total;
}

void FailCall(Call call, int skip, int count, HRESULT hr) {
  plat::g_faults[static_cast<size_t>(call)] = {skip, count, hr};
}

int PendingFailures(Call call) {
  return plat::g_faults[static_cast<size_t>(call)].count;
}

void ClearFailures() {
  plat::g_faults = {};
}

}  // namespace platform_testing
