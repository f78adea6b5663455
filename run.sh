#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in ./run with its shaders.
# Without a display it runs under Xvfb; take a picture with scripts/screenshot.sh.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target boxfield boxfield_shaders
mkdir -p run
cp shaders/*.hlsl run/
cd run
if [ -n "${DISPLAY:-}" ]; then
  exec ../build/default/boxfield
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" ../build/default/boxfield
