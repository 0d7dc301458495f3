#!/usr/bin/env bash
# End to end: the real proxy-shell, the reference service and the engine in
# a private network namespace under Xvfb (scripts/sandbox.sh), a sign-in
# driven through accessibility, screenshots in tests/e2e/shots/.
#   tests/e2e/run_e2e.sh <build dir>
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=$(cd "${1:-$ROOT/build}" && pwd)
if [ -z "${ORVEX_IN_SANDBOX:-}" ]; then
  exec "$ROOT/scripts/sandbox.sh" "$0" "$BUILD_DIR"
fi
SHOTS=$ROOT/tests/e2e/shots
mkdir -p "$SHOTS"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ORIGINAL_HOME=$HOME
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
mkdir -p "$HOME"

if [ ! -x "$ROOT/scripts/start-service.sh" ]; then
  echo "SKIP: scripts/start-service.sh (reference service) is not available"
  exit 77
fi
# Every port is picked by the system: other tests run beside this one.
eval "$(ORVEX_BUILD_DIR=$BUILD_DIR ORVEX_SERVICE_PORT=0 "$ROOT/scripts/start-service.sh" "$work/service" -- \
  --resource-port 0 --exit-ports 0,0,0,0)"
pids+=("$pid")
cat > "$work/settings.ini" <<INI
[orvex]
service_api_url=$service_url
resource_api_url=$resource_url
website_url=$service_url
extra_ca_file=$ca
engine_library_path=$BUILD_DIR/engine/orvexs5.so
INI
ORVEX_SETTINGS_FILE=$work/settings.ini "$BUILD_DIR/shell/proxy-shell" > "$work/client.log" 2>&1 &
pids+=($!)

status=0
# dogtail reads the accessibility switch from the session's own settings.
HOME=$ORIGINAL_HOME GTK_MODULES=gail:atk-bridge /usr/bin/python3 "$ROOT/tests/e2e/sign_in.py" "${demo_email:?no demo account}" "${demo_password:?no demo password}" \
  "$SHOTS" || status=$?
if [ $status -ne 0 ]; then
  echo "--- client log"; tail -50 "$work/client.log"
  echo "--- service log"; tail -30 "${log:-/dev/null}"
fi
exit $status
