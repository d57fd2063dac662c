#!/usr/bin/env bash
# Every program of ours answers --help and -h with its usage on standard output and exit 0, and
# an option it does not know with its usage on standard error and exit 2, having started nothing.
#   run-help-test.sh OUTDIR PROGRAM [WORDS...]   (WORDS come before the option, e.g. "admin")
set -u
out=$1
shift
mkdir -p "$out"
fail() { echo "FAIL: $*"; exit 1; }

for flag in --help -h; do
    "$@" "$flag" >"$out/stdout" 2>"$out/stderr"
    code=$?
    [ "$code" -eq 0 ] || fail "$* $flag exited with $code: $(cat "$out/stderr")"
    grep -qi '^usage' "$out/stdout" || fail "$* $flag printed no usage: $(head -c 400 "$out/stdout")"
    [ ! -s "$out/stderr" ] || fail "$* $flag wrote to standard error: $(head -c 400 "$out/stderr")"
    cp "$out/stdout" "$out/usage$flag"
done
cmp -s "$out/usage--help" "$out/usage-h" || fail "$* -h and --help answer differently"

"$@" --no-such-option >"$out/stdout" 2>"$out/stderr"
code=$?
[ "$code" -eq 2 ] || fail "$* --no-such-option exited with $code, not 2"
grep -qi 'usage' "$out/stderr" || fail "$* --no-such-option printed no usage on standard error: $(head -c 400 "$out/stderr")"
[ ! -s "$out/stdout" ] || fail "$* --no-such-option wrote to standard output: $(head -c 400 "$out/stdout")"
echo "ok: $*"
