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

export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
mkdir -p "$HOME"

if [ ! -x "$ROOT/scripts/start-service.sh" ]; then
  echo "SKIP: scripts/start-service.sh (reference service) is not available"
  exit 77
fi
"$ROOT/scripts/start-service.sh" "$work/service" > "$work/service.log" 2>&1 &
pids+=($!)
for _ in $(seq 150); do [ -s "$work/service/tls/ca.pem" ] && break; sleep 0.2; done
[ -s "$work/service/tls/ca.pem" ] || { cat "$work/service.log"; echo "service did not start"; exit 1; }

cat > "$work/settings.ini" <<INI
[orvex]
service_api_url=https://127.0.0.1:47801
resource_api_url=https://127.0.0.1:47802
website_url=https://127.0.0.1:47801
extra_ca_file=$work/service/tls/ca.pem
engine_library_path=$BUILD_DIR/engine/orvexs5.so
INI
ORVEX_SETTINGS_FILE=$work/settings.ini "$BUILD_DIR/shell/proxy-shell" > "$work/client.log" 2>&1 &
pids+=($!)

status=0
/usr/bin/python3 "$ROOT/tests/e2e/sign_in.py" "${E2E_EMAIL:-demo@example.com}" "${E2E_PASSWORD:-demo-password}" \
  "$SHOTS" || status=$?
if [ $status -ne 0 ]; then
  echo "--- client log"; tail -50 "$work/client.log"
  echo "--- service log"; tail -30 "$work/service.log"
fi
exit $status
