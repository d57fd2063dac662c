#!/usr/bin/env bash
# Runs one scripted game: NAME.test is the script, NAME.expected the exact
# output it must print, NAME.args (optional) extra flags, where @DIR@ stands
# for this folder. With a LABEL, the line of NAME.runs that starts with it
# adds its flags too, and @LABEL@ in NAME.expected stands for the label (so
# one file expects, say, each run's language). The run fails on any error
# line the game logs.
# Usage: run-script-test.sh BACTERIA NAME.test OUTDIR [LABEL]
set -euo pipefail
bin=$1
script=$2
out=$3
label=${4:-}
dir=$(cd "$(dirname "$script")" && pwd)
name=$(basename "$script" .test)

rm -rf "$out"
mkdir -p "$out"
args=()
if [ -f "$dir/$name.args" ]; then
  read -r -a args < <(sed "s|@DIR@|$dir|g" "$dir/$name.args")
fi
if [ -n "$label" ]; then
  line=$(grep -m1 "^$label\( \|$\)" "$dir/$name.runs" || true)
  if [ -z "$line" ]; then
    echo "no run $label in $name.runs"
    exit 1
  fi
  read -r -a extra <<<"$(sed "s|@DIR@|$dir|g" <<<"${line#"$label"}")"
  args+=("${extra[@]}")
fi

status=0
(cd "$out" && "$bin" --script "$dir/$name.test" --data-dir "$out/data" "${args[@]}") >"$out/stdout" 2>"$out/stderr" || status=$?
if [ "$status" -ne 0 ]; then
  echo "bacteria exited with $status"
  cat "$out/stderr"
  exit 1
fi
if grep -q "^error:" "$out/stderr"; then
  echo "the game logged errors:"
  grep "^error:" "$out/stderr"
  exit 1
fi
expected="$dir/$name.expected"
if [ -n "$label" ]; then
  sed "s|@LABEL@|$label|g" "$expected" >"$out/expected"
  expected="$out/expected"
fi
if ! diff -u "$expected" "$out/stdout"; then
  echo "stderr:"
  cat "$out/stderr"
  exit 1
fi
