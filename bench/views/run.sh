#!/usr/bin/env bash
# Cold start to the first drawn frame of the main window, and resident
# memory after sign-in and 5 s idle, beside a minimal gtkmm window measured
# in the same run. Runs inside scripts/sandbox.sh (own X display, loopback
# only). Targets: start within 2x of the minimal window; at most 40 MB more.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${ORVEX_BUILD_DIR:-build-bench}
BIN=$BUILD_DIR/bench/views/views_start_bench
[ -x "$BIN" ] || cmake --build "$BUILD_DIR" -j2 --target views_start_bench >/dev/null
if [ -z "${ORVEX_IN_SANDBOX:-}" ]; then
  exec scripts/sandbox.sh "$0" "$@"
fi
RUNS=${RUNS:-5}
work=$(mktemp -d)
trap 'kill $service_pid 2>/dev/null || true; rm -rf "$work"' EXIT

/usr/bin/python3 bench/views/bench_service.py > "$work/port" &
service_pid=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(head -1 "$work/port")

measure() {  # mode -> "start_ms rss_kb"
  local mode=$1
  local home=$work/home-$mode-$RANDOM
  mkdir -p "$home"
  local start end rss
  start=$(date +%s%N)
  out=$(HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
        ORVEX_SERVICE_API_URL=http://127.0.0.1:$port ORVEX_RESOURCE_API_URL=http://127.0.0.1:$port \
        ORVEX_BENCH_USER=bench@example.com ORVEX_BENCH_PASSWORD=bench-password \
        "$BIN" "$mode" 2>/dev/null)
  end=$(echo "$out" | awk '/^first-frame-ns/ {print $2}')
  rss=$(echo "$out" | awk '/^rss-kb/ {print $2}')
  echo "$(( (end - start) / 1000000 )) $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: > "$work/minimal"; : > "$work/app"
for _ in $(seq "$RUNS"); do
  measure minimal >> "$work/minimal"
  measure app >> "$work/app"
done
min_start=$(cut -d' ' -f1 "$work/minimal" | median); min_rss=$(cut -d' ' -f2 "$work/minimal" | median)
app_start=$(cut -d' ' -f1 "$work/app" | median); app_rss=$(cut -d' ' -f2 "$work/app" | median)
echo "views: cold start to first frame (median of $RUNS): minimal ${min_start} ms, proxy-shell ${app_start} ms" \
     "(ratio $(awk -v a="$app_start" -v b="$min_start" 'BEGIN {printf "%.2f", a / b}'), target <= 2.00)"
echo "views: RSS after 5 s idle (median): minimal $((min_rss / 1024)) MB, proxy-shell after sign-in" \
     "$((app_rss / 1024)) MB (difference $(((app_rss - min_rss) / 1024)) MB, target <= 40 MB)"
