// The whole program against the raw OpenGL floor, each run as its own process on the same
// display: the steady frame time (a run of N frames less a run of one, over N - 1 frames) and
// the start-up to the first presented frame. The program ends itself at its N-th present
// through BOXFIELD_FRAMES, which only the platform layer reads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// A scratch working directory holding the shaders, as the program expects next to it.
const std::string& WorkDir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/boxfield-bench-XXXXXX";
    std::string d = mkdtemp(tmpl);
    std::system(("cp " SHADERS_DIR "/shader.hlsl " SHADERS_DIR "/swap.hlsl " + d).c_str());
    return d;
  }();
  return dir;
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

struct Times {
  double wall = -1;  // negative when the program failed
  double cpu = 0;    // of all its threads, the driver's included
};

// Runs one program to its end.
Times Run(bool layer, long frames) {
  const std::string count = std::to_string(frames);
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(WorkDir().c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    if (layer) {
      setenv("BOXFIELD_FRAMES", count.c_str(), 1);
      execl(BOXFIELD_EXE, BOXFIELD_EXE, static_cast<char*>(nullptr));
    } else {
      execl(RAW_GL_EXE, RAW_GL_EXE, count.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  wait4(pid, &status, 0, &usage);
  Times t;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return t;
  t.wall = std::chrono::duration<double>(Clock::now() - start).count();
  t.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  return t;
}

void FrameTime(benchmark::State& state, bool layer) {
  const long frames = state.range(0);
  double cpu = 0;
  for (auto _ : state) {
    const Times many = Run(layer, frames);
    const Times one = Run(layer, 1);
    if (many.wall < 0 || one.wall < 0) {
      state.SkipWithError("the program failed");
      return;
    }
    state.SetIterationTime((many.wall - one.wall) / static_cast<double>(frames - 1));
    cpu += (many.cpu - one.cpu) / static_cast<double>(frames - 1);
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The machine is shared: CPU time per frame moves less with the load than the wall does.
  state.counters["cpu_ms_per_frame"] =
      benchmark::Counter(cpu * 1000.0, benchmark::Counter::kAvgIterations);
}

void FrameTimeLayer(benchmark::State& state) {
  FrameTime(state, true);
}
void FrameTimeRawGl(benchmark::State& state) {
  FrameTime(state, false);
}
BENCHMARK(FrameTimeLayer)->Arg(20)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameTimeRawGl)->Arg(20)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Process start to the first present (and its exit, which is a small part of it).
void StartUp(benchmark::State& state, bool layer) {
  for (auto _ : state) {
    const double seconds = Run(layer, 1).wall;
    if (seconds < 0) {
      state.SkipWithError("the program failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void StartUpLayer(benchmark::State& state) {
  StartUp(state, true);
}
void StartUpRawGl(benchmark::State& state) {
  StartUp(state, false);
}
BENCHMARK(StartUpLayer)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StartUpRawGl)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
