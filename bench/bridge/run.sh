#!/usr/bin/env bash
# Port-table operations on a 500-port table (half bound) and parsing of a
# 50-entry engine report; figures are per operation.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${ORVEX_BUILD_DIR:-build-bench}
[ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j2 --target bench_bridge_port_table >/dev/null
"$BUILD_DIR/bench/bridge/bench_bridge_port_table" --benchmark_min_time=0.2
