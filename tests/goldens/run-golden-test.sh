#!/usr/bin/env bash
# Runs NAME.test headless with the flags of the LABEL line of NAME.runs and
# compares every screenshot it takes with the golden picture LABEL/SHOT.png
# beside it. A picture that differs writes SHOT.diff.png next to the actual
# SHOT.png in OUTDIR and fails the run.
#
# BACTERIA_UPDATE_GOLDENS=1 writes the actual pictures over the goldens
# instead (after a deliberate change of what these screens show).
# Usage: run-golden-test.sh BACTERIA GOLDEN_COMPARE NAME.test OUTDIR LABEL
set -euo pipefail
bin=$1
compare=$2
script=$3
out=$4
label=$5
dir=$(cd "$(dirname "$script")" && pwd)
name=$(basename "$script" .test)
walk=$(cd "$dir/../scripts/walk" && pwd)

line=$(grep -m1 "^$label\( \|$\)" "$dir/$name.runs" || true)
if [ -z "$line" ]; then
  echo "no run $label in $name.runs"
  exit 1
fi
read -r -a flags <<<"${line#"$label"}"

rm -rf "$out"
mkdir -p "$out"
status=0
(cd "$out" && "$bin" --script "$dir/$name.test" --data-dir "$out/data" --assets "$walk" --seed 7 --size 540x960 "${flags[@]}") \
  >"$out/stdout" 2>"$out/stderr" || status=$?
if [ "$status" -ne 0 ] || grep -q "^error:" "$out/stderr"; then
  echo "bacteria exited with $status or logged errors:"
  cat "$out/stderr"
  exit 1
fi

goldens="$dir/$label"
shopt -s nullglob
shots=("$out"/*.png)
if [ ${#shots[@]} -eq 0 ]; then
  echo "the script took no screenshots"
  exit 1
fi
if [ "${BACTERIA_UPDATE_GOLDENS:-}" = 1 ]; then
  mkdir -p "$goldens"
  cp "${shots[@]}" "$goldens/"
  echo "updated ${#shots[@]} goldens in $goldens"
  exit 0
fi
failed=0
for shot in "${shots[@]}"; do
  base=$(basename "$shot" .png)
  "$compare" "$goldens/$base.png" "$shot" "$out/$base.diff.png" || failed=1
done
# A golden the script no longer takes is as much a change as one that differs.
for golden in "$goldens"/*.png; do
  if [ ! -f "$out/$(basename "$golden")" ]; then
    echo "$(basename "$golden"): the script no longer takes this screenshot"
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "to accept these pictures: BACTERIA_UPDATE_GOLDENS=1 ctest -R golden (see README)"
fi
exit "$failed"
