#!/usr/bin/env bash
# Measures how much of the CPU time of a traced run goes to system calls: runs
# `velmora-cli run --trace=FILE bench/sum_loop.vlm` (about four million trace lines) several
# times and prints, per run, the user and system CPU seconds and the system share of their sum.
#
#   bench/trace_cpu.sh [BUILD_DIR] [RUNS]        (defaults: build, 3)
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
runs=${2:-3}
cli="$build/velmora-cli"

if [ ! -x "$cli" ]; then
  echo "bench/trace_cpu.sh: $cli not found; build the target velmora-cli first" >&2
  exit 2
fi

trace=$(mktemp)
out=$(mktemp)
clock=$(mktemp)
trap 'rm -f "$trace" "$out" "$clock"' EXIT

printf '%-4s %10s %10s %10s %8s\n' run 'user [s]' 'sys [s]' lines 'sys %'
for ((i = 1; i <= runs; i++)); do
  # `times` reports the CPU time of this shell's finished children (its second line); it must
  # run in this shell, not in a subshell, so it writes to a file.
  times >"$clock"
  before=$(tail -1 "$clock")
  "$cli" run --trace="$trace" "$here/sum_loop.vlm" >"$out" 2>&1 || { echo "run $i failed" >&2; exit 1; }
  times >"$clock"
  after=$(tail -1 "$clock")
  if ! cmp -s "$out" "$here/sum_loop.expected"; then
    echo "run $i: wrong output" >&2
    exit 1
  fi
  lines=$(wc -l <"$trace")
  echo "$before $after" | awk -v run="$i" -v lines="$lines" '
    function sec(t,   m) { m = t; sub(/m.*/, "", m); sub(/^[0-9.]+m/, "", t); sub(/s$/, "", t); return m * 60 + t }
    { u = sec($3) - sec($1); s = sec($4) - sec($2)
      printf "%-4s %10.3f %10.3f %10d %7.1f%%\n", run, u, s, lines, (u + s > 0 ? 100 * s / (u + s) : 0) }'
done
