#!/usr/bin/env bash
# Store benchmarks: writes on the calling thread (target: a small key under
# 1 ms whatever else the store holds), bytes on disk per write, reads.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${ORVEX_BUILD_DIR:-build-bench}
[ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j2 --target bench_store >/dev/null
"$BUILD_DIR/bench/store/bench_store" --benchmark_counters_tabular=true "$@"
