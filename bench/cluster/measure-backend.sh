#!/usr/bin/env bash
# Runs inside a cluster of scripts/cluster.sh: bench-services through HAProxy, and the CPU the
# database and the back-end nodes spent meanwhile, in cores kept busy over the run.
set -euo pipefail
build=$1

# cpu_ticks PID...: user and system clock ticks of these processes and of their children.
cpu_ticks() {
  local total=0 pid
  for pid in "$@"; do
    for child in $pid $(ps --ppid "$pid" -o pid= 2>/dev/null); do
      [ -r "/proc/$child/stat" ] || continue
      # Fields 14 and 15 follow the command name, which may hold spaces: cut after its ')'.
      set -- $(sed 's/^.*) //' "/proc/$child/stat")
      total=$((total + ${12} + ${13}))
    done
  done
  echo "$total"
}

hz=$(getconf CLK_TCK)
# shellcheck disable=SC2086
pg_before=$(cpu_ticks "$CLUSTER_PG_PID")
nodes_before=$(cpu_ticks $CLUSTER_NODE_PIDS)
start=$(date +%s.%N)
"$build/bin/bench-services" --server "$CLUSTER_API" --clients 64 --accounts 8000
end=$(date +%s.%N)
pg_after=$(cpu_ticks "$CLUSTER_PG_PID")
nodes_after=$(cpu_ticks $CLUSTER_NODE_PIDS)
awk -v pg=$((pg_after - pg_before)) -v nodes=$((nodes_after - nodes_before)) -v hz="$hz" -v s="$start" -v e="$end" \
  'BEGIN { w = e - s; printf "over %.1f s: PostgreSQL kept %.2f cores busy, the back-end nodes %.2f\n", w, pg / hz / w, nodes / hz / w }'
