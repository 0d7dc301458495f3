#!/usr/bin/env bash
# Record benchmarks: decoding a 100-line proxy list and a 10,000-record
# today list, and encoding the latter.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${ORVEX_BUILD_DIR:-build-bench}
[ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j2 --target bench_records >/dev/null
"$BUILD_DIR/bench/records/bench_records" --benchmark_counters_tabular=true "$@"
