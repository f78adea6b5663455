#include "frame_phases.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <memory>

#include "common/process_settings.h"

namespace plat {

PhaseClock* g_frame_phases = nullptr;
FrameClock* g_frame_clock = nullptr;

namespace {

struct Report {
  std::unique_ptr<PhaseClock> phases;
  std::unique_ptr<FrameClock> frames;
  ~Report() {
    if (phases) phases->Print(stderr);
    if (frames) frames->Print(stderr);
    g_frame_phases = nullptr;
    g_frame_clock = nullptr;
  }
} g_report;

}  // namespace

void StartFrameClocks() {
  if (Settings().time_phases && !g_report.phases) {
    g_report.phases = std::make_unique<PhaseClock>([] { glFinish(); });
    g_frame_phases = g_report.phases.get();
  }
  if (Settings().time_frames && !g_report.frames) {
    g_report.frames = std::make_unique<FrameClock>();
    g_frame_clock = g_report.frames.get();
  }
}

}  // namespace plat
