#!/usr/bin/env bash
# 200 concurrent service calls over loopback (plain and TLS), inside the
# test sandbox so no traffic leaves the machine's private namespace.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${ORVEX_BUILD_DIR:-build-bench}
[ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j2 --target bench_http_concurrent >/dev/null
scripts/sandbox.sh "$BUILD_DIR/bench/http/bench_http_concurrent" "${1:-200}" 2>&1 | grep -v '^dbus-daemon'
