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
# With --asan, the same suites again under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer: any report fails the run. The preset sets the sanitizer options
# and tests/lsan.supp. The full 18,769-box scene runs at ~3 fps on llvmpipe and slower under
# the sanitizers, so of the end-to-end suite only the tests that need few frames run there.
if [ "${1:-}" = "--asan" ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan
  run_ctest --preset asan -LE windows -E '^(Picture|Reload|Windows)\.|HostileFile\.'
fi
