#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer + ASan + UBSan) into their
# own build directory and runs each for FUZZ_SECONDS (default 20) starting
# from the committed seed corpus. New inputs go to a scratch corpus inside
# the build directory, so the committed seeds stay small.
#   FUZZ_SECONDS=60 tests/fuzz/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_EACH=${FUZZ_SECONDS:-20}
BUILD_DIR=${ORVEX_FUZZ_BUILD_DIR:-build-fuzz}

cmake -S tests/fuzz/project -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j2 --target records_fuzz decrypt_fuzz >/dev/null

status=0
for target in records decrypt; do
  scratch="$BUILD_DIR/corpus-$target"
  mkdir -p "$scratch"
  echo "=== ${target}_fuzz for ${SECONDS_EACH}s"
  if ! "$BUILD_DIR/${target}_fuzz" -max_total_time="$SECONDS_EACH" -max_len=8192 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$BUILD_DIR/${target}-" \
      "$scratch" "tests/fuzz/corpus/$target" 2>&1 | tail -n 12; then
    status=1
  fi
done
exit $status
