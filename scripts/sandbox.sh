#!/usr/bin/env bash
# Runs a command in a private network namespace with loopback and one veth
# interface (lan0, 10.231.0.2/24) as this machine's "LAN address", with its
# own X display (Xvfb) and session bus. Nothing sent inside leaves it.
#   scripts/sandbox.sh <command> [args...]
set -euo pipefail
if [ -z "${ORVEX_IN_SANDBOX:-}" ]; then
  unshare_flags=(--net)
  [ "$(id -u)" -eq 0 ] || unshare_flags+=(--map-root-user)
  exec env ORVEX_IN_SANDBOX=1 unshare "${unshare_flags[@]}" "$0" "$@"
fi

ip link set lo up
ip link add lan0 type veth peer name lan1
ip addr add 10.231.0.2/24 dev lan0
ip link set lan0 up
ip link set lan1 up
# A default route makes the desktop's network monitor report a network, as on
# a real LAN. Its gateway is the other end of the veth pair inside this
# namespace, so nothing routed there leaves it.
ip route add default via 10.231.0.1 dev lan0
# Keep the ports the system hands out for outgoing connections and port 0
# below the fixed ones (service 47801.., engine reports 55555), so tests
# running side by side never take each other's fixed ports.
sysctl -qw net.ipv4.ip_local_port_range="32768 46999" 2>/dev/null || true

exec dbus-run-session -- bash -c '
  set -e
  display=:$(( 90 + RANDOM % 400 ))
  Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  export NO_AT_BRIDGE=0 GTK_A11Y=atspi
  gsettings set org.gnome.desktop.interface toolkit-accessibility true 2>/dev/null || true
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  status=0
  "$@" || status=$?
  kill $xvfb_pid 2>/dev/null || true
  exit $status
' sandbox "$@"
