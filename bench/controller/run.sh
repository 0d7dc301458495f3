#!/usr/bin/env bash
# Controller benchmarks on a world catalogue (250 countries, 5,000 states,
# 150,000 cities) and 100,000 ASN lines against 50,000 ISP entries.
# Targets: type-to-narrow per keystroke < 16 ms (one frame, UI thread);
# ISP naming < 200 ms (worker); catalogue decoding < 300 ms (worker).
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${ORVEX_BUILD_DIR:-build-bench}
[ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j2 --target bench_controller_catalogue >/dev/null
"$BUILD_DIR/bench/controller/bench_controller_catalogue" --benchmark_counters_tabular=true "$@"
