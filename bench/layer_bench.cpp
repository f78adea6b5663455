// The whole program against the raw OpenGL floor, each run as its own process on the same
// display: the steady frame time, as each process measures it from its third present on
// (BOXFIELD_FRAME_TIMES), the phases of a frame (BOXFIELD_PHASES), and the start-up to the
// first presented frame. The program ends itself at its N-th present through BOXFIELD_FRAMES,
// which only the platform layer reads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// Runs one program to its end; with `timing`, that timing variable set and its standard error
// going to the file `log`.
Times Run(bool layer, long frames, const char* timing = nullptr, const std::string& log = "") {
  const std::string count = std::to_string(frames);
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(WorkDir().c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    if (timing) {
      const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0) _exit(127);
      dup2(err, STDERR_FILENO);
      setenv(timing, "1", 1);
    }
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

// Seconds of wall and CPU time per frame, from the "frame: <wall> ms wall, <cpu> ms cpu, ..."
// line the program prints at exit.
bool FrameCost(bool layer, long frames, Times* cost) {
  const std::string log = WorkDir() + "/frames.txt";
  if (Run(layer, frames, "BOXFIELD_FRAME_TIMES", log).wall < 0) return false;
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    double wall = 0, cpu = 0;
    if (std::sscanf(line.c_str(), "frame: %lf ms wall, %lf ms cpu", &wall, &cpu) == 2) {
      *cost = {wall * 1e-3, cpu * 1e-3};
      return true;
    }
  }
  return false;
}

// The program and the floor run back to back in each iteration, so that both meet the same
// load on a shared machine; the iteration's time is the program's frame time.
void FrameTime(benchmark::State& state) {
  const long frames = state.range(0);
  double fps = 0, raw_fps = 0, ratio = 0, cpu_ratio = 0;
  for (auto _ : state) {
    Times program, raw;
    if (!FrameCost(true, frames, &program) || !FrameCost(false, frames, &raw)) {
      state.SkipWithError("a program failed or timed no frame");
      return;
    }
    state.SetIterationTime(program.wall);
    fps += 1.0 / program.wall;
    raw_fps += 1.0 / raw.wall;
    ratio += program.wall / raw.wall;
    cpu_ratio += program.cpu / raw.cpu;
  }
  using benchmark::Counter;
  state.counters["fps"] = Counter(fps, Counter::kAvgIterations);
  state.counters["raw_gl_fps"] = Counter(raw_fps, Counter::kAvgIterations);
  state.counters["ratio"] = Counter(ratio, Counter::kAvgIterations);
  // CPU time of all threads, the driver's included.
  state.counters["cpu_ratio"] = Counter(cpu_ratio, Counter::kAvgIterations);
}
BENCHMARK(FrameTime)->Arg(60)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Each phase of a frame, the driver made to finish between phases, in both programs: the
// means of the "phase: <name>: <ms> ms" lines each prints at exit, as counters named
// "<program|raw>: <phase>" in milliseconds.
bool ReadPhases(const std::string& file, const char* who, benchmark::State& state) {
  std::ifstream in(file);
  std::string line;
  int phases = 0;
  while (std::getline(in, line)) {
    const std::string tag = "phase: ";
    const size_t colon = line.rfind(": ");
    if (line.compare(0, tag.size(), tag) != 0 || colon <= tag.size()) continue;
    const std::string name = line.substr(tag.size(), colon - tag.size());
    state.counters[std::string(who) + ": " + name] = std::strtod(line.c_str() + colon + 2, nullptr);
    ++phases;
  }
  return phases > 0;
}

void FramePhases(benchmark::State& state) {
  const long frames = state.range(0);
  const std::string file = WorkDir() + "/phases.txt";
  for (auto _ : state) {
    const double wall = Run(true, frames, "BOXFIELD_PHASES", file).wall;
    if (wall < 0 || !ReadPhases(file, "program", state) ||
        Run(false, frames, "BOXFIELD_PHASES", file).wall < 0 || !ReadPhases(file, "raw", state)) {
      state.SkipWithError("a program failed or timed no phase");
      return;
    }
    state.SetIterationTime(wall);
  }
}
BENCHMARK(FramePhases)->Arg(40)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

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
