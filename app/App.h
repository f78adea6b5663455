// The application object: the window, the renderer and the input devices, with the frame
// state, the frame-rate meter and the scene's generator.
#pragma once

#include <windows.h>

#include "input/Input.h"
#include "render/Render.h"
#include "window/Window.h"

// Animation time of the scene: advances by a fixed step per frame, never reset.
extern float fSceneTime;

class App {
 public:
  DWORD fpsTime;      // start of the current frame-rate interval, in timeGetTime milliseconds
  DWORD fpsCount;     // frames completed in the interval
  char fpsText[256];  // the last reading
  int rnd[3] = {1, 234567, 890123};
  Render render;
  Input input;
  Window wnd;
  int state = 0;  // 0: the next pass starts the frame-rate interval; 1: running

  // Window, renderer and input devices; false when the main window could not be created.
  bool Start();
  // The main loop, until the window's queue delivers a quit message.
  void Run();

  // Counts one finished frame at time `now` and prints a reading once a second has passed.
  void CountFrame(DWORD now);

  // The scene: clears, moves the camera and draws the whole grid of boxes.
  void Update();
  // The vertical field of view: the float nearest 3.14 / 3.
  static const float kFovY;
  // The camera's position at a given scene time; it looks at the origin.
  static Float4 SceneEye(float sceneTime);
  // Resets the generator and queues the 137 x 137 boxes of the current scene time.
  void QueueGrid();
  // One draw of the scene's three-word additive generator: the signed upper half of s0.
  int Rand();
};
