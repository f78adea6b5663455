#!/usr/bin/env bash
# The program's own code speaks only to the platform's headers and the C++ standard library:
# never to SDL, OpenGL, glslang, SPIRV-Cross or the Linux layer's internals.
set -euo pipefail
root=${1:?usage: check_includes.sh <source root>}
cd "$root"
platform='windows\.h|mmsystem\.h|d3d11\.h|dxgi\.h|d3dcommon\.h|d3dcompiler\.h|dinput\.h'
intrinsics='emmintrin\.h|xmmintrin\.h|immintrin\.h'
project='(app|window|render|input|math)/[A-Za-z0-9_]+\.h'
bad=$(grep -rnE '^\s*#\s*include' app window render input math \
  | grep -vE "#\s*include\s*<($platform|$intrinsics)>" \
  | grep -vE "#\s*include\s*\"$project\"" \
  | grep -vE '#\s*include\s*<[a-z_]+>' || true)
if [ -n "$bad" ]; then
  echo "system code includes something other than the platform and the standard library:"
  echo "$bad"
  exit 1
fi
echo "ok"
