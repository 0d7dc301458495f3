#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, integration,
# GUI under Xvfb, end to end, short fuzz runs) inside a private network
# namespace.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
BUILD_DIR=${ORVEX_BUILD_DIR:-build}
scripts/sandbox.sh ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 600
