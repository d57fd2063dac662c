#!/usr/bin/env bash
# Load figures of a bacteria-server pinned to two cores: starts the server on
# CPUs 0 and 1 (over SQLite in a temporary folder, or over a throwaway
# PostgreSQL cluster), drives it with bench-services from other cores, and
# stops everything it started.
# With YARDSTICK naming a minimal server binary (refserver DBFILE PORT [THREADS], same
# wire shape), that server is then measured the same way on the same cores in the same
# run, and the ratios of ours to it are printed.
# Usage: pinned-load.sh BUILD sqlite|postgresql [bench-services flags...]
set -euo pipefail
build=$1
storage=$2
shift 2
server_cpus=${SERVER_CPUS:-0,1}
client_cpus=${CLIENT_CPUS:-2-9}
# SERVER_BIN: another server binary to measure (an older build, for a comparison).
# SERVER_FLAGS: more options for it (such as --db-sessions N).
server_bin=${SERVER_BIN:-$build/bin/bacteria-server}
work=$(mktemp -d /tmp/bacteria-pinned-XXXXXX)
server_pid=""
yardstick_pid=""
pg_bin=""
as_user=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$yardstick_pid" ] && kill "$yardstick_pid" 2>/dev/null && wait "$yardstick_pid" 2>/dev/null || true
  if [ -n "$pg_bin" ]; then $as_user "$pg_bin/pg_ctl" -D "$work/pg" -m immediate stop >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

db_flags=()
if [ "$storage" = postgresql ]; then
  pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n1)
  if [ "$(id -u)" = 0 ]; then as_user="runuser -u nobody --"; chown nobody "$work"; fi
  $as_user "$pg_bin/initdb" -D "$work/pg" -U bacteria -A trust -E UTF8 --no-sync >/dev/null
  # The cluster gets the other cores: what is measured is the server on its two.
  taskset -c "$client_cpus" $as_user "$pg_bin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
    -o "-k $work -c listen_addresses='' -c max_connections=200" start >/dev/null
  db_flags=(--db "postgresql://bacteria@/postgres?host=$work")
fi

mkdir -p "$work/data"
taskset -c "$server_cpus" "$server_bin" --services backend --data-dir "$work/data" --port 0 "${db_flags[@]}" ${SERVER_FLAGS:-} \
  >"$work/out" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.1; done
port=$(sed -n 's/.*:\([0-9]*\)$/\1/p' "$work/out" | head -n1)
echo "server on CPUs $server_cpus ($storage), clients on CPUs $client_cpus"
taskset -c "$client_cpus" "$build/bin/bench-services" --server "127.0.0.1:$port" --server-pid "$server_pid" "$@" \
  | tee "$work/ours"
[ -n "${YARDSTICK:-}" ] || exit "${PIPESTATUS[0]}"
kill "$server_pid" && wait "$server_pid" 2>/dev/null || true
server_pid=""

# The yardstick asks for a fixed port: a free one is found by binding port 0 first.
yport=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
taskset -c "$server_cpus" "$YARDSTICK" "$work/yardstick.db" "$yport" >"$work/yout" 2>&1 &
yardstick_pid=$!
for _ in $(seq 100); do grep -q listening "$work/yout" 2>/dev/null && break; sleep 0.1; done
echo "yardstick $(basename "$YARDSTICK") on CPUs $server_cpus"
taskset -c "$client_cpus" "$build/bin/bench-services" --server "127.0.0.1:$yport" --server-pid "$yardstick_pid" "$@" \
  | tee "$work/theirs" || true
rate() { awk -v what="$1" '$1 == what { print $2 }' "$2"; }
for what in registrations sign-ins; do
  awk -v what="$what" -v ours="$(rate "$what" "$work/ours")" -v theirs="$(rate "$what" "$work/theirs")" \
    'BEGIN { if (theirs > 0) printf "%-14s ours / yardstick %.2f\n", what, ours / theirs }'
done
