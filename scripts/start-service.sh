#!/usr/bin/env bash
# Starts the built reference service in the background and waits until it answers.
#
#   scripts/start-service.sh [DATA_DIR] [-- extra orvex-service flags]
#
# Prints key=value lines (for eval by run/e2e scripts):
#   pid, data_dir, ca (the CA certificate the client must trust), service_url,
#   resource_url, log, demo_email, demo_password (empty when demo-account.txt is gone).
# Environment: ORVEX_BUILD_DIR (build), ORVEX_SERVICE_PORT (47801; 0 = any free port),
# ORVEX_SERVICE_WAIT seconds to wait for the first answer (600; a large first pool takes a while).
# Stop it with: kill <pid>   (SIGTERM exits cleanly)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ORVEX_BUILD_DIR:-build}
BIN="$BUILD_DIR/service/orvex-service"
DATA_DIR=${XDG_DATA_HOME:-$HOME/.local/share}/orvex-service
if [ $# -gt 0 ] && [ "$1" != "--" ]; then DATA_DIR=$1; shift; fi
[ "${1:-}" = "--" ] && shift
PORT=${ORVEX_SERVICE_PORT:-47801}
if [ ! -x "$BIN" ]; then
  echo "start-service: $BIN is missing; build it with: cmake --build $BUILD_DIR --target orvex-service" >&2
  exit 1
fi
mkdir -p "$DATA_DIR"
DATA_DIR=$(cd "$DATA_DIR" && pwd)
LOG="$DATA_DIR/service.log"
nohup "$BIN" --data-dir "$DATA_DIR" --service-port "$PORT" "$@" > "$LOG" 2>&1 < /dev/null &
PID=$!
echo "$PID" > "$DATA_DIR/service.pid"
for _ in $(seq 1 "${ORVEX_SERVICE_WAIT:-600}"); do
  if ! kill -0 "$PID" 2>/dev/null; then
    echo "start-service: the service exited; its log:" >&2
    cat "$LOG" >&2
    exit 1
  fi
  # The service prints the port it really listens on (the flag may be 0).
  SERVICE_PORT=$(sed -n 's|^orvex-service: service API  https://[^ ]*:\([0-9]*\)$|\1|p' "$LOG" | head -1)
  if [ -n "$SERVICE_PORT" ] && [ -f "$DATA_DIR/tls/ca.pem" ] &&
     curl -s --max-time 2 --cacert "$DATA_DIR/tls/ca.pem" -d '' "https://127.0.0.1:$SERVICE_PORT/api/config" | grep -q '"code":0'; then
    RESOURCE_URL=$(sed -n 's/^orvex-service: resource API //p' "$LOG" | head -1)
    echo "pid=$PID"
    echo "data_dir=$DATA_DIR"
    echo "ca=$DATA_DIR/tls/ca.pem"
    echo "service_url=https://127.0.0.1:$SERVICE_PORT"
    echo "resource_url=$RESOURCE_URL"
    echo "log=$LOG"
    echo "demo_email=$(sed -n 's/^email=//p' "$DATA_DIR/demo-account.txt" 2>/dev/null)"
    echo "demo_password=$(sed -n 's/^password=//p' "$DATA_DIR/demo-account.txt" 2>/dev/null)"
    exit 0
  fi
  sleep 1
done
echo "start-service: no answer from https://127.0.0.1:$PORT; stopping pid $PID" >&2
kill "$PID" 2>/dev/null || true
exit 1
