// The debug mode's switch and its one line per refusal.
#include "debug_layer.h"

#include <cstdarg>
#include <cstdio>

#include "process_settings.h"

namespace plat {
namespace {

int g_debug_devices = 0;

void PrintLine(const char* call, const char* why, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, why, args);
  std::fprintf(stderr, "%s: %s\n", call, text);
}

}  // namespace

bool DebugLayerOn() {
  return g_debug_devices > 0 || Settings().debug_layer;
}

void CountDebugDevice(int delta) {
  g_debug_devices += delta;
}

HRESULT Refuse(HRESULT hr, const char* call, const char* why, ...) {
  if (!DebugLayerOn()) return hr;
  va_list args;
  va_start(args, why);
  PrintLine(call, why, args);
  va_end(args);
  return hr;
}

void Ignore(const char* call, const char* why, ...) {
  if (!DebugLayerOn()) return;
  va_list args;
  va_start(args, why);
  PrintLine(call, why, args);
  va_end(args);
}

}  // namespace plat
