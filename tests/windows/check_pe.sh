#!/usr/bin/env bash
# Checks the Windows build: a 32-bit console PE that imports only system DLLs.
set -euo pipefail
exe=${1:?usage: check_pe.sh boxfield.exe}
[ -f "$exe" ] || { echo "missing $exe (build the windows preset first)"; exit 1; }
dump=$(i686-w64-mingw32-objdump -p "$exe")
fail=0
grep -q "file format pei-i386" <<<"$dump" || { echo "not a 32-bit x86 PE"; fail=1; }
grep -Eq "^Subsystem[[:space:]]+0*3[[:space:]]" <<<"$dump" || { echo "not a console program"; fail=1; }
allowed='^(d3d11|dxgi|D3DCOMPILER_47|DINPUT8|WINMM|USER32|GDI32|KERNEL32|msvcrt|api-ms-win-crt-[a-z0-9-]+)\.dll$'
dlls=$(awk '/DLL Name:/ {print $3}' <<<"$dump")
for dll in $dlls; do
  if ! grep -Eiq "$allowed" <<<"$dll"; then echo "unexpected import: $dll"; fail=1; fi
done
for need in d3d11 D3DCOMPILER_47 DINPUT8; do
  grep -iq "^$need\.dll$" <<<"$dlls" || { echo "missing import: $need.dll"; fail=1; }
done
echo "imports: $(tr '\n' ' ' <<<"$dlls")"
exit $fail
