#!/usr/bin/env bash
# Builds and runs the benchmarks; prints a table and writes bench/results.json.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --tests
cmake --preset default >/dev/null
cmake --build --preset default --target frame_bench
build/default/bench/frame_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out=bench/results.json --benchmark_out_format=json
