#!/usr/bin/env bash
# Load figures of the room service pinned to two cores: starts bacteria-server
# with only the relay, and the plain TCP echo it is compared with, both on
# CPUs 0 and 1, drives them with relay-load from the other cores, and stops
# everything it started.
# Usage: pinned-relay.sh BUILD [relay-load run flags...]
#        pinned-relay.sh BUILD meet [relay-load meet flags...]
set -euo pipefail
build=$1
shift
server_cpus=${SERVER_CPUS:-0,1}
client_cpus=${CLIENT_CPUS:-2-9}
work=$(mktemp -d /tmp/bacteria-relay-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The bots sign their own tokens with the key the relay is given.
export BACTERIA_TOKEN_KEY=$(head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n')
mkdir -p "$work/data"
taskset -c "$server_cpus" "$build/bin/bacteria-server" --services relay --data-dir "$work/data" --relay-port 0 \
  >"$work/relay.out" 2>"$work/relay.log" &
pids+=($!)
relay_pid=$!
taskset -c "$server_cpus" "$build/bin/relay-load" echo-server --port 0 >"$work/echo.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  grep -q listening "$work/relay.out" 2>/dev/null && grep -q listening "$work/echo.out" 2>/dev/null && break
  sleep 0.1
done
relay=$(sed -n 's/^relay listening on //p' "$work/relay.out")
echo_at=$(sed -n 's/^echo listening on //p' "$work/echo.out")
echo "relay and echo on CPUs $server_cpus, bots on CPUs $client_cpus"
if [ "${1:-}" = meet ]; then
  # Players pressing Online at once: pinned-relay.sh BUILD meet [--players N] [--spread S]
  shift
  taskset -c "$client_cpus" "$build/bin/relay-load" meet --relay "$relay" --key "$BACTERIA_TOKEN_KEY" "$@"
else
  taskset -c "$client_cpus" "$build/bin/relay-load" run --relay "$relay" --echo "$echo_at" \
    --key "$BACTERIA_TOKEN_KEY" --relay-pid "$relay_pid" "$@"
fi
