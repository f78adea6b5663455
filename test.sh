#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite twice: optimised,
# and under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
# Runs a step and says how long it took.
timed() {
  local what=$1 start=$SECONDS
  shift
  "$@"
  echo "test.sh: $what took $((SECONDS - start)) s"
}
timed "the install" scripts/install-deps.sh --tests
for preset in default windows asan; do
  cmake --preset "$preset" >/dev/null
  timed "the $preset build" cmake --build --preset "$preset"
done
run_ctest() {
  if [ -n "${DISPLAY:-}" ]; then
    ctest -j2 "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest -j2 "$@"
  fi
}
# The soak and the failing-call pairs run once, in the sanitized build, where they find most.
timed "the optimised tests" run_ctest --preset default -E '^(Soak|FaultPairs)\.'
# Any sanitizer report fails its test; the preset sets the options and tests/lsan.supp. The
# checks of the Windows program belong to the optimised run alone.
timed "the sanitized tests" run_ctest --preset asan -LE windows -E '^Windows\.'
