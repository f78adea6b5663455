// The steady cost of a frame, for the benchmarks: the wall and CPU time (every thread's, the
// driver's included) between the ends of consecutive presents, over all frames after the first
// two, which hold the start-up's one-time work. Measured inside the process, so neither the
// start-up nor the exit, which vary more than a frame does, enters it. Header-only, so the raw
// OpenGL floor measures its frames with the same clock.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace plat {

class FrameClock {
 public:
  // A present has returned.
  void Presented() {
    ++presents_;
    if (presents_ < kSkipped) return;
    const Sample now = Now();
    if (presents_ == kSkipped) {
      first_ = now;
    } else {
      last_ = now;
      frames_ = presents_ - kSkipped;
    }
  }

  //   frame: 54.210 ms wall, 80.125 ms cpu, 58 frames
  void Print(std::FILE* out) const {
    if (frames_ == 0) return;
    const double n = static_cast<double>(frames_);
    std::fprintf(out, "frame: %.3f ms wall, %.3f ms cpu, %ld frames\n",
                 (last_.wall - first_.wall) / n * 1e3, (last_.cpu - first_.cpu) / n * 1e3, frames_);
  }

 private:
  static constexpr long kSkipped = 2;
  struct Sample {
    double wall = 0, cpu = 0;  // seconds
  };
  static Sample Now() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return {
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
        seconds(usage.ru_utime) + seconds(usage.ru_stime)};
  }

  long presents_ = 0, frames_ = 0;
  Sample first_, last_;
};

}  // namespace plat
