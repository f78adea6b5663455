// Where the layer marks a frame's phases for the diagnostic mode (BOXFIELD_PHASES=1). With the
// mode off, which is the default, each mark is one test of a null pointer.
#pragma once

#include "common/phase_clock.h"

namespace plat {

extern PhaseClock* g_frame_phases;

// Called once a device's context exists; the means are printed on standard error at exit.
void StartFramePhases();

inline void EnterPhase(Phase next) {
  if (g_frame_phases) g_frame_phases->Enter(next);
}

inline void EndFramePhases() {
  if (g_frame_phases) g_frame_phases->EndFrame();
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
