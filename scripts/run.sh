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

pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
}
trap cleanup EXIT INT TERM

# Starts the service in the background (demo account on its first run) and
# prints pid, ca, service_url, resource_url, demo_email, demo_password.
eval "$(ORVEX_BUILD_DIR=$BUILD_DIR scripts/start-service.sh "$SERVICE_DIR")"
[ -n "${demo_email:-}" ] && echo "Demo account: $demo_email / $demo_password"

SETTINGS=$DATA_DIR/client-settings.ini
cat > "$SETTINGS" <<INI
[orvex]
service_api_url=$service_url
resource_api_url=$resource_url
website_url=$service_url
extra_ca_file=$ca
engine_library_path=$ROOT/$BUILD_DIR/engine/orvexs5.so
INI

# Not exec: the trap must stop the service once the window is closed.
ORVEX_SETTINGS_FILE=$SETTINGS "$ROOT/$BUILD_DIR/shell/proxy-shell" "$@"
