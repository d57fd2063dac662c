#!/usr/bin/env bash
# Runs each libFuzzer target of a fuzz build for a bounded time and says how many inputs it
# tried. New inputs it finds go to BUILD/corpus/NAME (the seeds in fuzz/corpus stay as they
# are); a crash, a leak or an input slower than 10 s is written to BUILD/findings/ and fails
# the run.
# Usage: run-fuzz.sh BUILD SECONDS NAME...
set -euo pipefail
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)

status=0
for name in "$@"; do
  work="$build/corpus/$name"
  findings="$build/findings"
  mkdir -p "$work" "$findings"
  log="$build/fuzz-$name.log"
  echo "== fuzz-$name for ${seconds}s"
  # -max_len keeps mutations small and fast; the big seeds still run whole once at the start.
  if "$build/bin/fuzz-$name" "$work" "$here/corpus/$name" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 -artifact_prefix="$findings/$name-" >"$log" 2>&1; then
    runs=$(grep -m1 '^stat::number_of_executed_units:' "$log" | awk '{print $2}')
    echo "   $runs runs, no finding (corpus $(ls "$work" | wc -l) inputs)"
  else
    echo "   FINDING: see $log and $findings/"
    tail -n 30 "$log"
    status=1
  fi
done
exit $status
