// The entry point: one App for the whole run.
#include <cstdio>

#include "app/App.h"

int main() {
  // Unbuffered, as on the console, so the output reaches a pipe as it is written.
  setvbuf(stdout, nullptr, _IONBF, 0);
  App app;
  if (!app.Start()) return 1;
  app.Run();
  return 0;
}
