#!/usr/bin/env bash
# Installs what is missing, builds, starts the local reference service (with
# its demo account, created on its first run) and opens the client pointed at
# it: service and resource URLs, the service's test CA as extra trust, and
# the engine library built here. Closing the window stops what this started.
#
#   scripts/run.sh            (ORVEX_BUILD_DIR picks the build folder; default build)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${ORVEX_BUILD_DIR:-build}

scripts/install-deps.sh
scripts/build.sh

DATA_DIR=${ORVEX_RUN_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/orvex-s5-proxy/run}
SERVICE_DIR=$DATA_DIR/service
mkdir -p "$SERVICE_DIR"

service_pid=""
cleanup() {
  if [ -n "$service_pid" ] && kill -0 "$service_pid" 2>/dev/null; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT INT TERM

if [ -x scripts/start-service.sh ]; then
  # The service keeps its database and TLS material in SERVICE_DIR; on the
  # first run it creates the demo account there.
  ORVEX_BUILD_DIR=$BUILD_DIR scripts/start-service.sh "$SERVICE_DIR" &
  service_pid=$!
  for _ in $(seq 100); do
    [ -s "$SERVICE_DIR/tls/ca.pem" ] && break
    kill -0 "$service_pid" 2>/dev/null || { echo "the reference service did not start" >&2; exit 1; }
    sleep 0.2
  done
else
  echo "scripts/start-service.sh is missing: starting the client without a local service" >&2
fi

SETTINGS=$DATA_DIR/client-settings.ini
cat > "$SETTINGS" <<INI
[orvex]
service_api_url=https://127.0.0.1:47801
resource_api_url=https://127.0.0.1:47802
website_url=https://127.0.0.1:47801
extra_ca_file=$SERVICE_DIR/tls/ca.pem
engine_library_path=$ROOT/$BUILD_DIR/engine/orvexs5.so
INI

# Not exec: the trap must stop the service once the window is closed.
ORVEX_SETTINGS_FILE=$SETTINGS "$ROOT/$BUILD_DIR/shell/proxy-shell" "$@"
