#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --tests
cmake --preset default >/dev/null
cmake --build --preset default
# The 32-bit Windows program from the same source.
cmake --preset windows >/dev/null
cmake --build --preset windows
run_ctest() {
  if [ -n "${DISPLAY:-}" ]; then
    ctest -j2 "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest -j2 "$@"
  fi
}
run_ctest --preset default
# The same suites again with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer:
# any report fails the run. The preset sets the sanitizer options and tests/lsan.supp.
cmake --preset asan >/dev/null
cmake --build --preset asan
# Of the end-to-end suite the picture and F5-reload tests, which wait on many frames of the full
# scene, stay out of the sanitizer run to keep CI short; the window, main loop and hostile
# environment tests run. The Windows checks do not involve this build.
run_ctest --preset asan -LE windows -E '^(Picture|Reload|Windows)\.'
