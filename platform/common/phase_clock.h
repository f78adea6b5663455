// The phases of a frame, timed for the diagnostic mode that ./bench.sh uses to set the program
// beside the raw OpenGL floor. Before each boundary is read the driver is made to finish, so
// the work a phase queued is charged to it and not to whichever phase waits for it next.
// Header-only, so the floor times its frames with the same clock.
#pragma once

#include <chrono>
#include <cstdio>

namespace plat {

enum class Phase { SceneBuild, Compose, SceneDraws, Mips, Pass, Present, Count };

inline const char* PhaseName(Phase phase) {
  static const char* const kNames[] = {
      "scene build", "composition and map", "scene draws", "mip generation", "the pass", "present"};
  return kNames[static_cast<int>(phase)];
}

class PhaseClock {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PhaseClock(void (*finish)()) : finish_(finish) {}

  // Ends the running phase and starts `next`.
  void Enter(Phase next) {
    finish_();
    const Clock::time_point now = Clock::now();
    // The first frame holds the start-up's one-time work: only later frames are counted.
    if (frames_ > 0) spent_[static_cast<int>(running_)] += now - since_;
    since_ = now;
    running_ = next;
  }
  Phase running() const { return running_; }

  // The present has returned: a frame is over and the next one's scene build starts.
  void EndFrame() {
    Enter(Phase::SceneBuild);
    ++frames_;
  }

  // One line per phase, its mean in milliseconds over the counted frames, then their count:
  //   phase: scene build: 11.204 ms
  //   phase frames: 59
  void Print(std::FILE* out) const {
    const long counted = frames_ > 1 ? frames_ - 1 : 0;
    if (counted == 0) return;
    for (int p = 0; p < static_cast<int>(Phase::Count); ++p)
      std::fprintf(out, "phase: %s: %.3f ms\n", PhaseName(static_cast<Phase>(p)),
                   std::chrono::duration<double, std::milli>(spent_[p]).count() /
                       static_cast<double>(counted));
    std::fprintf(out, "phase frames: %ld\n", counted);
  }

 private:
  void (*finish_)();
  Phase running_ = Phase::SceneBuild;
  Clock::time_point since_ = Clock::now();
  Clock::duration spent_[static_cast<int>(Phase::Count)] = {};
  long frames_ = 0;
};

}  // namespace plat
