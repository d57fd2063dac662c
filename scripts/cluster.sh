#!/usr/bin/env bash
# A cluster of bacteria-server nodes on test hosts made of network namespaces on
# this machine: one bridge, one namespace per node, PostgreSQL, Redis and HAProxy
# each in their own, and one for the load. Everything made here is removed when
# the script ends, however it ends (trap on EXIT, INT and TERM).
#
#   scripts/cluster.sh BIN_DIR BACKENDS CHATS -- COMMAND [ARGS...]
#
# Starts BACKENDS back-end nodes and CHATS chat nodes of BIN_DIR/bacteria-server
# behind HAProxy, on one PostgreSQL and one Redis, then runs COMMAND in the load
# namespace with these set in its environment:
#   CLUSTER_API         HOST:PORT of HAProxy's back-end frontend (HTTP)
#   CLUSTER_CHAT        HOST:PORT of HAProxy's chat frontend (TCP)
#   CLUSTER_DB          the database's --db URL
#   CLUSTER_SOURCES     the load namespace's addresses, comma-separated
#   CLUSTER_PG_PID      the PostgreSQL server's process id (its CPU time is the database's)
#   CLUSTER_NODE_PIDS   the nodes' process ids, space-separated
#   CLUSTER_REDIS_PID   the Redis server's process id
#   CLUSTER_PREFIX      the namespaces' names start with it: $CLUSTER_PREFIX-pg, -redis, -lb,
#                       -backend1..., -chat1..., -load (for faults by hand: ip netns exec ...)
#   CLUSTER_PG_BIN      PostgreSQL's programs (pg_ctl -D $CLUSTER_DIR/pg restart, as nobody)
#   CLUSTER_DIR         the folder of the logs, removed at the end (KEEP_CLUSTER_LOGS=1 keeps it)
#   BACTERIA_TOKEN_KEY  the key the nodes share (made for this run only, never written down)
# The script exits with COMMAND's status. Needs root (namespaces), PostgreSQL, redis-server
# and haproxy (scripts/install-deps.sh). All traffic stays on the bridge and in the namespaces.
set -euo pipefail

if [ $# -lt 5 ] || [ "$4" != "--" ]; then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
  exit 2
fi
bin_dir=$(cd "$1" && pwd)
backends=$2
chats=$3
shift 4
[ "$(id -u)" = 0 ] || { echo "cluster.sh: network namespaces need root" >&2; exit 1; }
for tool in haproxy redis-server ip; do
  command -v "$tool" >/dev/null || { echo "cluster.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -n "$pg_bin" ] || { echo "cluster.sh: PostgreSQL is missing (scripts/install-deps.sh)" >&2; exit 1; }

# Names carry this run's id, so two runs on one machine never meet.
run=$$
prefix="bact$run"
bridge="bb$run"
subnet=10.213
work=$(mktemp -d /tmp/bacteria-cluster-XXXXXX)
namespaces=()
pids=()

cleanup() {
  local status=$?
  set +e
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  if [ -f "$work/pg/postmaster.pid" ]; then
    ip netns exec "$prefix-pg" runuser -u nobody -- "$pg_bin/pg_ctl" -D "$work/pg" -m immediate stop >/dev/null 2>&1
  fi
  # Deleting a namespace deletes its end of each veth pair, and with it the bridge's end.
  for ns in "${namespaces[@]}"; do ip netns del "$ns" 2>/dev/null; done
  ip link del "$bridge" 2>/dev/null
  if [ "${KEEP_CLUSTER_LOGS:-0}" = 1 ]; then echo "cluster.sh: logs kept in $work" >&2; else rm -rf "$work"; fi
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

ip link add "$bridge" type bridge
# The hosts' own firewall may filter bridged traffic; this bridge carries only the test hosts'.
ip link set "$bridge" type bridge nf_call_iptables 0 nf_call_ip6tables 0 nf_call_arptables 0 2>/dev/null || true
ip link set "$bridge" up

# host NAME LAST_OCTET [EXTRA_ADDRESSES]: a namespace on the bridge at $subnet.0.LAST_OCTET.
host_number=0
host() {
  local name="$prefix-$1" address="$subnet.0.$2"
  host_number=$((host_number + 1))
  local veth="bv${run}x$host_number"
  ip netns add "$name"
  namespaces+=("$name")
  ip link add "$veth" type veth peer name "${veth}p"
  ip link set "$veth" master "$bridge" up
  ip link set "${veth}p" netns "$name"
  ip -n "$name" link set lo up
  ip -n "$name" link set "${veth}p" name eth0
  ip -n "$name" addr add "$address/16" dev eth0
  ip -n "$name" link set eth0 up
}

# wait_for FILE TEXT WHAT LOG PID: up to 30 s for TEXT to appear in FILE (a server's start-up
# line), while the server PID lives; else its LOG is shown.
wait_for() {
  for _ in $(seq 300); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    kill -0 "$5" 2>/dev/null || break
    sleep 0.1
  done
  echo "cluster.sh: $3 did not start; its log:" >&2
  cat "$4" >&2 || true
  return 1
}

pg_address=$subnet.0.10
redis_address=$subnet.0.11
lb_address=$subnet.0.12
load_address=$subnet.0.100
host pg 10
host redis 11
host lb 12
host load 100
# The load comes from many addresses, as players do, so no cap per address is met.
sources=()
for i in $(seq 1 24); do
  ip -n "$prefix-load" addr add "$subnet.1.$i/16" dev eth0
  sources+=("$subnet.1.$i")
done

# PostgreSQL: a throwaway cluster (initdb refuses root: it belongs to nobody), reached only from
# the bridge's subnet; its data goes with the run.
chown nobody "$work"
runuser -u nobody -- "$pg_bin/initdb" -D "$work/pg" -U bacteria -A trust -E UTF8 --no-sync >"$work/initdb.log"
echo "host all all $subnet.0.0/16 trust" >"$work/pg/pg_hba.conf"
echo "local all all trust" >>"$work/pg/pg_hba.conf"
ip netns exec "$prefix-pg" runuser -u nobody -- "$pg_bin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
  -o "-k $work -c listen_addresses=$pg_address -c max_connections=300" start >/dev/null
db="postgresql://?host=$pg_address&port=5432&user=bacteria&dbname=postgres"
pg_pid=$(head -n1 "$work/pg/postmaster.pid")

ip netns exec "$prefix-redis" redis-server --bind "$redis_address" --port 6379 --protected-mode no \
  --save "" --appendonly no --dir "$work" >"$work/redis.log" 2>&1 &
pids+=($!)
redis_pid=$!
wait_for "$work/redis.log" "Ready to accept" "redis-server" "$work/redis.log" "$!"

BACTERIA_TOKEN_KEY=$(head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n')
export BACTERIA_TOKEN_KEY
node_pids=()
# node KIND INDEX ARGS...: a bacteria-server in a namespace of its own.
node() {
  local kind=$1 index=$2
  shift 2
  local name="$kind$index" octet
  if [ "$kind" = backend ]; then octet=$((20 + index)); else octet=$((60 + index)); fi
  host "$name" "$octet"
  mkdir -p "$work/$name"
  ip netns exec "$prefix-$name" "$bin_dir/bacteria-server" --listen "$subnet.0.$octet" --data-dir "$work/$name" \
    --db "$db" "$@" >"$work/$name.out" 2>"$work/$name.log" &
  pids+=($!)
  node_pids+=($!)
  wait_for "$work/$name.out" "listening" "$name" "$work/$name.log" "$!"
}

backend_servers=""
for i in $(seq 1 "$backends"); do
  node backend "$i" --services backend --port 8780
  # Below the node's cap of connections per address (HAProxy queues beyond it).
  backend_servers+="  server backend$i $subnet.0.$((20 + i)):8780 maxconn 100 check inter 500ms fall 2 rise 2"$'\n'
done
chat_servers=""
for i in $(seq 1 "$chats"); do
  node chat "$i" --services chat --chat-port 8781 --redis "redis://$redis_address:6379" \
    --chat-trusted-proxy "$lb_address"
  chat_servers+="  server chat$i $subnet.0.$((60 + i)):8781 check inter 500ms fall 2 rise 2"$'\n'
done

# The chat nodes trust HAProxy's address, so HAProxy caps the connections of each client
# address as a node would (64). Every server is checked twice a second.
cat >"$work/haproxy.cfg" <<EOF
global
  maxconn 8000
defaults
  # A node that stopped answering is left out after two failed checks; a connection refused
  # by it meanwhile is tried again on another node, so its clients barely notice.
  retries 3
  option redispatch
  timeout connect 5s
  timeout client 1h
  timeout server 1h
  timeout queue 30s
frontend api
  mode http
  bind $lb_address:8080
  default_backend backends
backend backends
  mode http
  balance roundrobin
  http-reuse always
${backend_servers}
frontend chat
  mode tcp
  bind $lb_address:8081
  stick-table type ip size 100k store conn_cur
  tcp-request connection track-sc0 src
  tcp-request connection reject if { sc0_conn_cur gt 64 }
  default_backend chats
backend chats
  mode tcp
  balance roundrobin
${chat_servers}
EOF
ip netns exec "$prefix-lb" haproxy -db -f "$work/haproxy.cfg" >"$work/haproxy.log" 2>&1 &
pids+=($!)
haproxy_pid=$!
# HAProxy prints nothing when it is up: its frontend answering is the sign.
haproxy_up=0
for _ in $(seq 300); do
  if ip netns exec "$prefix-load" bash -c "exec 3<>/dev/tcp/$lb_address/8080" 2>/dev/null; then haproxy_up=1; break; fi
  kill -0 "$haproxy_pid" 2>/dev/null || break
  sleep 0.1
done
if [ "$haproxy_up" != 1 ]; then
  echo "cluster.sh: haproxy did not start; its log:" >&2
  cat "$work/haproxy.log" >&2
  exit 1
fi

echo "cluster.sh: $backends back-end node(s), $chats chat node(s), PostgreSQL, Redis and HAProxy up" >&2
status=0
ip netns exec "$prefix-load" env CLUSTER_API="$lb_address:8080" CLUSTER_CHAT="$lb_address:8081" CLUSTER_DB="$db" \
  CLUSTER_SOURCES="$(IFS=,; echo "${sources[*]}")" CLUSTER_PG_PID="$pg_pid" CLUSTER_NODE_PIDS="${node_pids[*]}" \
  CLUSTER_REDIS_PID="$redis_pid" CLUSTER_PREFIX="$prefix" CLUSTER_PG_BIN="$pg_bin" \
  CLUSTER_DIR="$work" "$@" || status=$?
exit $status
