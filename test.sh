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
    ctest --preset default -j2 "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset default -j2 "$@"
  fi
}
run_ctest
