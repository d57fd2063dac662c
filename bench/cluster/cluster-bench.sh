#!/usr/bin/env bash
# The cluster's figures (make cluster-bench): registrations and sign-ins per second through
# HAProxy with 1, 2 and 4 back-end nodes on one PostgreSQL, with the cores each side kept busy,
# so the run shows where the database stops the nodes from adding anything; then a chat line's
# fan-out to 1,000 clients spread over 2 chat nodes. Each cluster is made by scripts/cluster.sh
# on network namespaces and removed after its run.
# Usage: cluster-bench.sh BUILD [NODE_COUNTS...]   (default 1 2 4)
set -euo pipefail
build=$(cd "$1" && pwd)
shift
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 2 4)
here=$(cd "$(dirname "$0")" && pwd)
cluster="$here/../../scripts/cluster.sh"

for n in "${counts[@]}"; do
  echo "== $n back-end node(s) behind HAProxy, one PostgreSQL"
  "$cluster" "$build/bin" "$n" 1 -- bash "$here/measure-backend.sh" "$build" 2>&1 | grep -v '^cluster.sh:'
done
echo "== a chat line to 1,000 clients over 2 chat nodes linked by Redis"
"$cluster" "$build/bin" 1 2 -- bash -c \
  "'$build/bin/chat-fanout' --db \"\$CLUSTER_DB\" --chat \"\$CLUSTER_CHAT\" --clients 1000 --messages 200 --sources \"\$CLUSTER_SOURCES\"" \
  2>&1 | grep -v '^cluster.sh:'
