#!/usr/bin/env bash
# Runs the program headless for a few seconds and saves a picture of its window.
# Usage: scripts/screenshot.sh [out.png] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshot.png}")
wait_s=${2:-8}
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target boxfield boxfield_shaders >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp shaders/*.hlsl "$work/"
cat > "$work/shoot.sh" <<EOS
#!/usr/bin/env bash
cd "$work"
"$PWD/build/default/boxfield" > "$work/console.txt" 2>&1 &
pid=\$!
sleep $wait_s
id=\$(xdotool search --name '^aaaaaa\$' | head -n 1)
import -window "\$id" "$out"
kill \$pid
EOS
chmod +x "$work/shoot.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/shoot.sh"
echo "saved $out"
