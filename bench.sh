#!/usr/bin/env bash
# Builds and runs the benchmarks (under Xvfb when there is no display); prints each against
# its floor and writes bench/results-*.json.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --tests
cmake --preset default >/dev/null
cmake --build --preset default -j2 --target frame_bench reload_bench layer_bench
b=build/default/bench
run() {
  local name=$1
  shift
  "$@" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out="bench/results-$name.json" --benchmark_out_format=json
}
display=()
[ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1280x1024x24")
run frame $b/frame_bench
run reload "${display[@]}" $b/reload_bench
run layer "${display[@]}" $b/layer_bench

# Median real time of one benchmark, in milliseconds.
median() {
  jq -r --arg n "$2_median" '.benchmarks[] | select(.name == $n) | .real_time *
    (if .time_unit == "us" then 0.001 elif .time_unit == "ns" then 0.000001 else 1 end)' \
    "bench/results-$1.json"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
sb=$(median frame SceneBuild) sf=$(median frame SceneBuildFloor)
co=$(median frame Compose) cm=$(median frame ComposeFloorMemcpy)
cs=$(median frame ComposeScalarReference)
# A counter's median from the layer benchmark.
counter() {
  jq -r --arg n "${2:-FrameTime/60}/iterations:1/manual_time_median" --arg c "$1" \
    '.benchmarks[] | select(.name == $n) | .[$c]' bench/results-layer.json
}
fl=$(median layer FrameTime/60/iterations:1/manual_time)
rl=$(median reload Reload/real_time)
su=$(median layer StartUpLayer/iterations:1/manual_time)
sr=$(median layer StartUpRawGl/iterations:1/manual_time)
printf '%-34s %12s %12s\n' measure median target
printf '%-34s %12s %12s\n' "scene build / its floor" "$(ratio "$sb" "$sf")x" "<= 8x"
printf '%-34s %12s %12s\n' "composition / memcpy" "$(ratio "$co" "$cm")x" "<= 2x"
printf '%-34s %12s %12s\n' "scalar reference / composition" "$(ratio "$cs" "$co")x" ">= 10x"
printf '%-34s %11.2fx %12s\n' "frame time: program / raw GL" "$(counter ratio)" "<= 1.03x"
printf '%-34s %11.2fx %12s\n' "  the same in CPU time" "$(counter cpu_ratio)" "<= 1.05x"
printf '%-34s %12.1f %12s\n' "program frame time (ms)" "$fl" ""
printf '%-34s %12.2f %12s\n' "program frames/s" "$(counter fps)" ""
printf '%-34s %12.2f %12s\n' "raw GL frames/s" "$(counter raw_gl_fps)" ""
printf '%-34s %12.1f %12s\n' "F5 reload of five shaders (ms)" "$rl" "<= 50"
printf '%-34s %12.1f %12s\n' "start-up to first frame (ms)" "$su" "<= 500"
printf '%-34s %12.1f %12s\n' "raw GL start-up (ms)" "$sr" ""
printf '%-34s %11.2fx %12s\n' "start-up: program / raw GL" "$(ratio "$su" "$sr")" "<= 1.05x"

# Where a frame's time goes, the driver made to finish between phases (slower than a free
# frame, but each row holds only its own work).
echo
printf '%-34s %12s %12s %8s\n' "frame phase (ms)" program "raw GL" ratio
for phase in "scene build" "composition and map" "scene draws" "mip generation" "the pass" \
  "present"; do
  p=$(counter "program: $phase" FramePhases/40) r=$(counter "raw: $phase" FramePhases/40)
  printf '%-34s %12.2f %12.2f %7.2fx\n' "$phase" "$p" "$r" "$(ratio "$p" "$r")"
done
