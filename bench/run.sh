#!/usr/bin/env bash
# Runs every benchmark through `velmora-cli run` and through Debian's Python, alternately,
# checks each output against NAME.expected, and prints per benchmark the median CPU time
# (user + system, to the microsecond through bench/cpu_time.py) of each, their ratio
# velmora/python, and the median peak memory of each.
#
#   bench/run.sh [BUILD_DIR] [RUNS]        (defaults: build, 11)
#   BENCH_TIMEOUT=SECONDS                  gives up on one run after that long (default 600)
#   VELMORA_OPTIONS="--literal"            extra options for velmora-cli run
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
runs=${2:-11}
limit=${BENCH_TIMEOUT:-600}
cli="$build/velmora-cli"
python=/usr/bin/python3
read -r -a extra <<<"${VELMORA_OPTIONS:-}"

if [ ! -x "$cli" ]; then
  echo "bench/run.sh: $cli not found; build the target velmora-cli first" >&2
  exit 2
fi

# Prints "CPU_SECONDS PEAK_KB" of one run, or "timeout" / "wrong" (output differs from the
# expected one, or the run failed).
time_one() {
  local expected=$1; shift
  local out usage status
  out=$(mktemp)
  usage=$(mktemp)
  timeout "$limit" "$python" "$here/cpu_time.py" "$usage" "$@" >"$out" 2>/dev/null
  status=$?
  if [ $status -eq 124 ]; then
    echo timeout
  elif [ $status -ne 0 ] || ! cmp -s "$out" "$expected"; then
    echo wrong
  else
    awk 'END { printf "%.4f %d\n", $1, $2 }' "$usage"
  fi
  rm -f "$out" "$usage"
}

# Median of column COL of the lines on stdin, or the first failure word when any run failed.
median() {
  awk -v col="$1" '
    /^[a-z]/ { failed = $0 }
    /^[0-9]/ { v[n++] = $col + 0 }
    END {
      if (failed != "") { print failed; exit }
      for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      m = (n % 2) ? v[int(n / 2)] : (v[n / 2 - 1] + v[n / 2]) / 2
      if (col == 1) printf "%.4f\n", m; else printf "%.1f\n", m / 1024
    }'
}

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $runs runs each, alternating"
printf '%-14s %10s %10s %7s %12s %12s\n' benchmark "velmora[s]" "python[s]" ratio "velmora[MB]" "python[MB]"
for vlm in "$here"/*.vlm; do
  name=$(basename "$vlm" .vlm)
  expected="$here/$name.expected"
  vfile=$(mktemp)
  pfile=$(mktemp)
  for _ in $(seq "$runs"); do
    time_one "$expected" "$cli" run "${extra[@]}" "$vlm" >>"$vfile"
    time_one "$expected" "$python" "$here/$name.py" >>"$pfile"
  done
  v=$(median 1 <"$vfile")
  p=$(median 1 <"$pfile")
  vm=$(median 2 <"$vfile")
  pm=$(median 2 <"$pfile")
  rm -f "$vfile" "$pfile"
  ratio=$(awk -v v="$v" -v p="$p" 'BEGIN { if (v ~ /^[0-9]/ && p ~ /^[0-9]/ && p > 0) printf "%.2f", v / p; else print "-" }')
  printf '%-14s %10s %10s %7s %12s %12s\n' "$name" "$v" "$p" "$ratio" "$vm" "$pm"
done
echo "load average afterwards $(cut -d' ' -f1-3 /proc/loadavg)"
