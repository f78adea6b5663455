// Where the layer times its frames for the benchmarks: their phases (BOXFIELD_PHASES=1) and
// their steady cost (BOXFIELD_FRAME_TIMES=1). With both off, which is the default, each mark is
// one test of a null pointer.
#pragma once

#include "common/frame_clock.h"
#include "common/phase_clock.h"

namespace plat {

extern PhaseClock* g_frame_phases;
extern FrameClock* g_frame_clock;

// Called once a device's context exists; what was timed is printed on standard error at exit.
void StartFrameClocks();

inline void EnterPhase(Phase next) {
  if (g_frame_phases) g_frame_phases->Enter(next);
}

// A present has returned.
inline void FramePresented() {
  if (g_frame_phases) g_frame_phases->EndFrame();
  if (g_frame_clock) g_frame_clock->Presented();
}

// A call that does another phase's work in the middle of the running one (a clear during
// the scene build) charges it there and gives the running phase back when it ends.
class PhaseInterruption {
 public:
  explicit PhaseInterruption(Phase work) {
    if (!g_frame_phases) return;
    resume_ = g_frame_phases->running();
    g_frame_phases->Enter(work);
  }
  ~PhaseInterruption() { EnterPhase(resume_); }
  PhaseInterruption(const PhaseInterruption&) = delete;
  PhaseInterruption& operator=(const PhaseInterruption&) = delete;

 private:
  Phase resume_ = Phase::SceneBuild;
};

}  // namespace plat
