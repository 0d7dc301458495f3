#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test the client, the
# reference service and the engine. Safe to run again: only missing packages
# are installed. Uses sudo when not root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev clang-format
  libgtkmm-3.0-dev libsoup-3.0-dev glib-networking libglib2.0-bin
  nlohmann-json3-dev libasio-dev libcpp-httplib-dev libsqlite3-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  iso-codes librsvg2-bin
  zlib1g-dev
  xvfb xauth dbus-x11 at-spi2-core python3 python3-dogtail python3-gi imagemagick
  fonts-wqy-microhei
  iproute2 util-linux curl openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
