// One F5 reload: the renderer recompiles and recreates all five shader stages (the scene's
// three, the back-buffer pass's two) on a real window and device, as Render::Flip does while
// the key is held.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/Render.h"
#include "window/Window.h"

namespace {

// Sends the renderer's console output to /dev/null for its lifetime; the report comes after.
class Silence {
 public:
  Silence() : console_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  ~Silence() {
    std::fflush(stdout);
    dup2(console_, STDOUT_FILENO);
    close(console_);
  }

 private:
  int console_;
};

void Reload(benchmark::State& state) {
  char tmpl[] = "/tmp/boxfield-reload-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  std::system(("cp " SHADERS_DIR "/shader.hlsl " SHADERS_DIR "/swap.hlsl " + dir).c_str());
  if (chdir(dir.c_str()) != 0) {
    state.SkipWithError("no working directory");
    return;
  }
  Silence silence;

  Window window;
  window.Create("aaaaaa", 1024, 800, true);
  Render render;
  render.Init(window.hwnd, 1024, 800);
  if (!render.VS || !render.GS || !render.PS || !render.SwapVS || !render.SwapPS) {
    state.SkipWithError("the shaders did not build");
    return;
  }
  for (auto _ : state) {
    render.ResetShader();
    render.InitBackSwap();
  }
  if (!render.VS || !render.SwapPS) state.SkipWithError("a reload lost a stage");
}
// Real time: most of the work is the compiler's, in its own process.
BENCHMARK(Reload)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
