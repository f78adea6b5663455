#include "frame_phases.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <memory>

#include "common/process_settings.h"

namespace plat {

PhaseClock* g_frame_phases = nullptr;

namespace {

struct Report {
  std::unique_ptr<PhaseClock> clock;
  ~Report() {
    if (clock) clock->Print(stderr);
    g_frame_phases = nullptr;
  }
} g_report;

}  // namespace

void StartFramePhases() {
  if (!Settings().time_phases || g_report.clock) return;
  g_report.clock = std::make_unique<PhaseClock>([] { glFinish(); });
  g_frame_phases = g_report.clock.get();
}

}  // namespace plat
