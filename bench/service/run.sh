#!/usr/bin/env bash
# "/i/get_line_list" with filters over a pool of 1,000,000 lines at 50
# concurrent HTTPS clients on loopback; prints p50/p90/p99 (target p99 < 20 ms).
# The pool is generated once into $ORVEX_SERVICE_BENCH_DIR and reused.
#
#   ORVEX_BUILD_DIR            build dir (build-bench)
#   ORVEX_SERVICE_BENCH_DIR    data dir of the benchmark service (/tmp/orvex-service-bench)
#   ORVEX_SERVICE_BENCH_POOL   pool size (1000000)
#   ORVEX_SERVICE_BENCH_CLIENTS / _REQUESTS   (50 / 200 per client)
#   ORVEX_SERVICE_BENCH_INTERVAL   ms between the starts of one client's requests (50);
#                                  a second run sends back to back (saturation)
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${ORVEX_BUILD_DIR:-build-bench}
DATA_DIR=${ORVEX_SERVICE_BENCH_DIR:-/tmp/orvex-service-bench}
POOL=${ORVEX_SERVICE_BENCH_POOL:-1000000}
cmake --build "$BUILD_DIR" -j2 --target orvex-service orvex-service-line-bench >/dev/null || { echo "service bench: build failed"; exit 0; }
# A data dir made for another pool size is started afresh.
if [ -f "$DATA_DIR/pool-size" ] && [ "$(cat "$DATA_DIR/pool-size")" != "$POOL" ]; then rm -rf "$DATA_DIR"; fi
mkdir -p "$DATA_DIR"
echo "$POOL" > "$DATA_DIR/pool-size"
# Free ports chosen by the system, then handed to the service.
read -r SERVICE_PORT RESOURCE_PORT < <(python3 -c 'import socket
s=[socket.socket() for _ in range(2)]
[x.bind(("127.0.0.1",0)) for x in s]
print(*[x.getsockname()[1] for x in s])')
started=$(date +%s)
"$BUILD_DIR/service/orvex-service" --data-dir "$DATA_DIR" --pool-size "$POOL" --service-port "$SERVICE_PORT" \
  --resource-port "$RESOURCE_PORT" --exit-ports 0,0,0,0 --quiet --http-threads 64 > "$DATA_DIR/service.log" 2>&1 &
PID=$!
trap 'kill $PID 2>/dev/null; wait $PID 2>/dev/null' EXIT
for _ in $(seq 1 600); do
  curl -s --cacert "$DATA_DIR/tls/ca.pem" -d '' "https://127.0.0.1:$SERVICE_PORT/api/config" >/dev/null 2>&1 && break
  kill -0 $PID 2>/dev/null || { echo "service bench: service exited"; cat "$DATA_DIR/service.log"; exit 0; }
  sleep 1
done
echo "service ready after $(( $(date +%s) - started )) s (pool of $POOL lines; RSS $(ps -o rss= -p $PID) KiB)"
EMAIL=$(sed -n 's/^email=//p' "$DATA_DIR/demo-account.txt")
PASSWORD=$(sed -n 's/^password=//p' "$DATA_DIR/demo-account.txt")
for interval in "${ORVEX_SERVICE_BENCH_INTERVAL:-50}" 0; do
  "$BUILD_DIR/bench/service/orvex-service-line-bench" "https://127.0.0.1:$RESOURCE_PORT" "https://127.0.0.1:$SERVICE_PORT" \
    "$DATA_DIR/tls/ca.pem" "$EMAIL" "$PASSWORD" "${ORVEX_SERVICE_BENCH_CLIENTS:-50}" "${ORVEX_SERVICE_BENCH_REQUESTS:-200}" \
    "$interval" || echo "(some requests failed)"
done
