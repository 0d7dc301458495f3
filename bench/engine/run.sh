#!/usr/bin/env bash
# Engine benchmarks against Debian peers, inside a private network namespace.
# Chain for every run: client -> first hop -> upstream SOCKS5 -> sink, with
# the engine or a peer as the first hop. The upstream is a dante instance
# (no authentication); peers are chained by proxychains4 (bulk) or by the
# benchmark client itself (latency). Prints a markdown table. Never fails CI.
#
#   ORVEX_BUILD_DIR        build dir holding orvexs5.so and the bench tools (build-bench)
#   ORVEX_BENCH_SECONDS    length of each iperf3 run (8)
#   ORVEX_BENCH_IDLE       idle relayed connections for the RSS figure (10000)
#   ORVEX_BENCH_ROUNDS     rounds; each round measures every first hop in turn and
#                          the table shows medians, so load from other programs on
#                          the machine hits all of them alike (3)
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
BUILD_DIR=${ORVEX_BUILD_DIR:-build-bench}
[[ "$BUILD_DIR" = /* ]] || BUILD_DIR="$ROOT/$BUILD_DIR"

if [ -z "${ORVEX_ENGINE_BENCH_INSIDE:-}" ]; then
  # Peers are installed here only, not by scripts/install-deps.sh.
  PEERS=(dante-server microsocks iperf3 proxychains4 haproxy curl psmisc)
  missing=()
  for p in "${PEERS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
      { echo "engine bench: cannot install ${missing[*]}"; exit 0; }
  fi
  if [ ! -e "$BUILD_DIR/engine/orvexs5.so" ] || [ ! -e "$BUILD_DIR/bench/engine/orvex-socks-bench" ]; then
    cmake --build "$BUILD_DIR" -j2 --target orvexs5 orvex-engine-host orvex-socks-bench >/dev/null ||
      { echo "engine bench: build failed"; exit 0; }
  fi
  flags=(--net); [ "$(id -u)" -eq 0 ] || flags+=(--map-root-user)
  exec env ORVEX_ENGINE_BENCH_INSIDE=1 ORVEX_BUILD_DIR="$BUILD_DIR" unshare "${flags[@]}" "$0" "$@"
fi

ip link set lo up
ulimit -Hn 200000 2>/dev/null; ulimit -n 200000 2>/dev/null || ulimit -n "$(ulimit -Hn)"
SECONDS_PER_RUN=${ORVEX_BENCH_SECONDS:-8}
ROUNDS=${ORVEX_BENCH_ROUNDS:-3}
IDLE_COUNT=${ORVEX_BENCH_IDLE:-10000}
# Each relayed connection takes two descriptors in the first hop; stay under
# the hard limit where it cannot be raised.
FD_LIMIT=$(ulimit -n)
if [ "$FD_LIMIT" != unlimited ] && [ $(( IDLE_COUNT * 2 + 500 )) -gt "$FD_LIMIT" ]; then
  IDLE_COUNT=$(( (FD_LIMIT - 500) / 2 ))
  IDLE_NOTE=" (capped: descriptor limit $FD_LIMIT)"
fi
BENCH="$BUILD_DIR/bench/engine/orvex-socks-bench"
HOST="$BUILD_DIR/engine/orvex-engine-host"
WORK=$(mktemp -d)
PIDS=()
cleanup() { for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT

# Ports: sinks, upstreams, first hops.
IPERF=5201 ECHO=7000 UPSTREAM=1081 IDLE_UPSTREAM=1086
DANTE=1080 MICRO=1082 HAPROXY=1083 ENGINE=1090 ENGINE_IDLE=1091 CONTROL=10234 SERVICE=18080 COPY_ENGINE=1095 COPY_CONTROL=10235 SPLICE_ENGINE=1096 SPLICE_CONTROL=10236

dante_conf() {  # port
  cat > "$WORK/sockd-$1.conf" <<CONF
logoutput: /dev/null
internal: 127.0.0.1 port = $1
external: 127.0.0.1
socksmethod: none
clientmethod: none
user.privileged: root
user.unprivileged: root
client pass { from: 0.0.0.0/0 to: 0.0.0.0/0 }
socks pass { from: 0.0.0.0/0 to: 0.0.0.0/0 command: connect }
CONF
  echo "$WORK/sockd-$1.conf"
}
start() { "$@" >/dev/null 2>&1 & PIDS+=($!); }
wait_port() { for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.1; done; return 1; }

iperf3 -s -p $IPERF >/dev/null 2>&1 & PIDS+=($!)
start "$BENCH" echo $ECHO
start danted -f "$(dante_conf $UPSTREAM)" -p "$WORK/up.pid"
# The idle run's upstream: a light SOCKS5 endpoint that echoes (the engine
# sends its exit handshake in one write, which microsocks cannot take).
start "$BENCH" socks-echo $IDLE_UPSTREAM
start danted -f "$(dante_conf $DANTE)" -p "$WORK/first.pid"
DANTE_PID=$!
start microsocks -i 127.0.0.1 -p $MICRO
MICRO_PID=$!
cat > "$WORK/haproxy.cfg" <<CONF
global
  maxconn 4000
defaults
  mode tcp
  timeout connect 5s
  timeout client 120s
  timeout server 120s
frontend first_hop
  bind 127.0.0.1:$HAPROXY
  default_backend upstream
backend upstream
  server up 127.0.0.1:$UPSTREAM
CONF
start haproxy -f "$WORK/haproxy.cfg" -db
HAPROXY_PID=$!
start python3 "$ROOT/bench/engine/fake_service.py" $SERVICE $UPSTREAM $IDLE_UPSTREAM
for port in $IPERF $ECHO $UPSTREAM $IDLE_UPSTREAM $DANTE $MICRO $HAPROXY $SERVICE; do
  wait_port $port || { echo "engine bench: nothing listens on port $port"; exit 0; }
done
start_engine() {  # control-port relay-mode
  ORVEX_ENGINE_RELAY=$2 ORVEX_SETTINGS_FILE=/nonexistent ORVEX_SERVICE_API_URL=http://127.0.0.1:$SERVICE \
    ORVEX_RESOURCE_API_URL=http://127.0.0.1:$SERVICE "$HOST" --user bench --lan 127.0.0.1 \
    --control-port "$1" >/dev/null 2>&1 & PIDS+=($!)
}
start_engine $CONTROL adaptive
ENGINE_PID=$!
# The same engine held to one relay mode: user-space copies only, splice(2) only.
start_engine $COPY_CONTROL copy
COPY_PID=$!
start_engine $SPLICE_CONTROL splice
SPLICE_PID=$!
wait_port $CONTROL && wait_port $COPY_CONTROL && wait_port $SPLICE_CONTROL ||
  { echo "engine bench: engine control API did not start"; exit 0; }
curl -s "http://127.0.0.1:$CONTROL/api/batch_get_ip?num=2&port=$ENGINE&t=txt" > "$WORK/bound.txt"
grep -q ":$ENGINE_IDLE" "$WORK/bound.txt" || { echo "engine bench: engine did not bind: $(cat "$WORK/bound.txt")"; exit 0; }
curl -s "http://127.0.0.1:$COPY_CONTROL/api/batch_get_ip?num=1&port=$COPY_ENGINE&t=txt" > "$WORK/bound-copy.txt"
curl -s "http://127.0.0.1:$SPLICE_CONTROL/api/batch_get_ip?num=1&port=$SPLICE_ENGINE&t=txt" > "$WORK/bound-splice.txt"

for first in dante micro; do
  port=$DANTE; [ $first = micro ] && port=$MICRO
  printf 'strict_chain\nquiet_mode\ntcp_read_time_out 15000\ntcp_connect_time_out 8000\n[ProxyList]\nsocks5 127.0.0.1 %s\nsocks5 127.0.0.1 %s\n' \
    $port $UPSTREAM > "$WORK/pc-$first.conf"
done
printf 'strict_chain\nquiet_mode\ntcp_read_time_out 15000\ntcp_connect_time_out 8000\n[ProxyList]\nsocks5 127.0.0.1 %s\n' $ENGINE > "$WORK/pc-engine.conf"
printf 'strict_chain\nquiet_mode\ntcp_read_time_out 15000\ntcp_connect_time_out 8000\n[ProxyList]\nsocks5 127.0.0.1 %s\n' $HAPROXY > "$WORK/pc-haproxy.conf"
printf 'strict_chain\nquiet_mode\ntcp_read_time_out 15000\ntcp_connect_time_out 8000\n[ProxyList]\nsocks5 127.0.0.1 %s\n' $COPY_ENGINE > "$WORK/pc-copy.conf"
printf 'strict_chain\nquiet_mode\ntcp_read_time_out 15000\ntcp_connect_time_out 8000\n[ProxyList]\nsocks5 127.0.0.1 %s\n' $SPLICE_ENGINE > "$WORK/pc-splice.conf"

descendants() { echo "$1"; for c in $(ps -o pid= --ppid "$1"); do descendants "$c"; done; }
# CPU of a process tree in clock ticks: utime+stime of every process (the
# kernel keeps these summed over exited threads and scaled to the exact run
# time) plus cutime+cstime (children already reaped).
cpu_ticks() {
  local total=0 t
  for p in $(descendants "$1"); do
    t=$(awk '{print $14+$15+$16+$17}' "/proc/$p/stat" 2>/dev/null); total=$((total + ${t:-0}))
  done
  echo $total
}
TCK=$(getconf CLK_TCK)
# iperf3 through a chain: prints "<bytes> <bits/s> <cpu s of the first hop>".
iperf_run() {  # name pid streams rate
  local before after
  before=$(cpu_ticks "$2")
  proxychains4 -q -f "$WORK/pc-$1.conf" iperf3 -c 127.0.0.1 -p $IPERF -t "$SECONDS_PER_RUN" -P "$3" ${4:+-b $4} -J \
    > "$WORK/iperf.json" 2>/dev/null
  after=$(cpu_ticks "$2")
  python3 - "$WORK/iperf.json" $(( after - before )) "$TCK" <<'PY'
import json, sys
try:
    end = json.load(open(sys.argv[1]))["end"]
    print(end["sum_received"]["bytes"], end["sum_received"]["bits_per_second"], int(sys.argv[2]) / int(sys.argv[3]))
except Exception:
    print("0 0 0")
PY
}
hops_of() { case $1 in engine) echo $ENGINE;; copy) echo $COPY_ENGINE;; splice) echo $SPLICE_ENGINE;; dante) echo $DANTE,$UPSTREAM;; micro) echo $MICRO,$UPSTREAM;; haproxy) echo $HAPROXY;; esac; }
pid_of() { case $1 in engine) echo $ENGINE_PID;; copy) echo $COPY_PID;; splice) echo $SPLICE_PID;; dante) echo $DANTE_PID;; micro) echo $MICRO_PID;; haproxy) echo $HAPROXY_PID;; esac; }

# One line per measurement: "<first hop> <figure> <value>"; medians below.
RESULTS="$WORK/results.txt"
for round in $(seq "$ROUNDS"); do
  for first in engine splice copy dante micro haproxy; do
    pid=$(pid_of $first)
    read -r b bps cpu <<<"$(iperf_run $first "$pid" 1 2G)"
    [ "$b" != 0 ] && echo "$first cpu1 $(python3 -c "print($cpu / ($b / 1e9))")" >> "$RESULTS"
    read -r b bps cpu <<<"$(iperf_run $first "$pid" 8 250M)"
    [ "$b" != 0 ] && echo "$first cpu8 $(python3 -c "print($cpu / ($b / 1e9))")" >> "$RESULTS"
    read -r b bps cpu <<<"$(iperf_run $first "$pid" 1 '')"
    [ "$b" != 0 ] && echo "$first bulk1 $(python3 -c "print($bps / 1e9)")" >> "$RESULTS"
    read -r b bps cpu <<<"$(iperf_run $first "$pid" 8 '')"
    [ "$b" != 0 ] && echo "$first bulk8 $(python3 -c "print($bps / 1e9)")" >> "$RESULTS"
    lat=$("$BENCH" latency "$(hops_of $first)" $ECHO 2000)
    for q in p50 p99; do sed -n "s/.*$q=\([0-9]*\).*/$first $q \1/p" <<<"$lat" >> "$RESULTS"; done
  done
done
declare -A R
while read -r first figure value; do R[$first,$figure]=$value; done < <(python3 - "$RESULTS" <<'PY'
import collections, statistics, sys
values = collections.defaultdict(list)
for line in open(sys.argv[1]):
    first, figure, value = line.split()
    values[(first, figure)].append(float(value))
for (first, figure), v in values.items():
    print(first, figure, ("%.0f" if figure.startswith("p") else "%.2f") % statistics.median(v))
PY
)
idle=$("$BENCH" idle $ENGINE_IDLE $ECHO "$IDLE_COUNT" "$ENGINE_PID")
R[engine,idle]=$(sed -n 's/.*bytes_per_connection=\([0-9-]*\).*/\1/p' <<<"$idle")
R[engine,idlecount]=$(sed -n 's/.*connections=\([0-9]*\).*/\1/p' <<<"$idle")

echo
echo "Engine benchmark ($(nproc) cores, ${SECONDS_PER_RUN}s per iperf3 run, medians of $ROUNDS interleaved rounds; microsocks 1.0.3 copies through 1 KiB buffers)"
echo
echo "| first hop | CPU s/GB @2G 1 stream | CPU s/GB @2G 8 streams | bulk Gbit/s 1 stream | bulk Gbit/s 8 streams | latency p50 us | latency p99 us |"
echo "|---|---|---|---|---|---|---|"
for first in engine splice copy dante micro haproxy; do
  name=$first; [ $first = engine ] && name="engine (adaptive, default)"; [ $first = splice ] && name="engine (ORVEX_ENGINE_RELAY=splice)"; [ $first = copy ] && name="engine (ORVEX_ENGINE_RELAY=copy)"; [ $first = micro ] && name=microsocks; [ $first = haproxy ] && name="haproxy mode tcp (no splice, not SOCKS)"
  echo "| $name | ${R[$first,cpu1]:-n/a} | ${R[$first,cpu8]:-n/a} | ${R[$first,bulk1]:-n/a} | ${R[$first,bulk8]:-n/a} | ${R[$first,p50]:-n/a} | ${R[$first,p99]:-n/a} |"
done
echo
echo "Engine RSS per idle relayed connection: ${R[engine,idle]:-n/a} bytes at ${R[engine,idlecount]:-0} connections${IDLE_NOTE:-}"
exit 0
