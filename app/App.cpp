// Start-up, the main loop and the frame-rate meter.
#include "app/App.h"

#include <cstdio>
#include <cstring>

#include <mmsystem.h>

bool App::Start() {
  wnd.Create("aaaaaa", 1024, 800, true);
  if (!wnd.hwnd) {
    // With no window there is nothing to draw into and nothing that could end the loop.
    fprintf(stderr, "boxfield: cannot create the main window (error %lu)\n",
            static_cast<unsigned long>(GetLastError()));
    return false;
  }
  render.Init(wnd.hwnd, 1024, 800);
  input.Init(wnd.hwnd);
  return true;
}

void App::Run() {
  while (!wnd.PumpMessages()) {
    if (state == 0) {
      fpsTime = timeGetTime();
      fpsCount = 0;
      std::memset(fpsText, 0, sizeof(fpsText));
      state = 1;
    } else {
      Update();
    }
    render.Flip();
    CountFrame(timeGetTime());
    Sleep(0);
  }
}

void App::CountFrame(DWORD now) {
  ++fpsCount;
  const DWORD elapsed = now - fpsTime;  // unsigned: right across the timer's wrap-around
  if (elapsed < 1000) return;

  const DWORD frames = fpsCount;
  fpsTime = now;
  fpsCount = 0;
  const float fps = static_cast<float>(frames) / (static_cast<float>(elapsed) / 1000.0f);
  snprintf(fpsText, sizeof(fpsText), "%.02f fps            ", static_cast<double>(fps));
  // The carriage return lets the next output start over this reading.
  printf("%s\r", fpsText);
}
