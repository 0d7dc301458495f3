#!/usr/bin/env bash
# Builds and runs every benchmark area; each prints its own figures.
# Benchmarks report; they never fail a build or CI.
set -uo pipefail
cd "$(dirname "$0")/.."
ORVEX_BUILD_TYPE=Release ORVEX_BUILD_DIR=${ORVEX_BUILD_DIR:-build-bench} scripts/build.sh
export ORVEX_BUILD_DIR=${ORVEX_BUILD_DIR:-build-bench}
for script in bench/*/run.sh; do
  [ -x "$script" ] || continue
  echo "=== $script"
  "$script" || echo "($script failed)"
done
