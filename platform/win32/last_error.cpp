// Implements GetLastError and the layer's SetLastErrorCode.
#include "win32/last_error.h"

namespace {

thread_local DWORD t_last_error = 0;

}  // namespace

namespace plat {

void SetLastErrorCode(DWORD code) {
  t_last_error = code;
}

}  // namespace plat

extern "C" DWORD WINAPI GetLastError(void) {
  return t_last_error;
}
