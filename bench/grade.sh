#!/usr/bin/env bash
# Times `velmora-cli grade` on a made-up class: 30 submissions (24 correct in both
# vocabularies, 3 with a wrong result, 3 that do not compile) against 10 cases, each case a
# sum loop of up to 20,000 rounds. Prints the wall time of every grading and their median.
#
#   bench/grade.sh [BUILD_DIR] [RUNS]      (defaults: build, 5)
set -uo pipefail

build=${1:-build}
runs=${2:-5}
cli="$build/velmora-cli"
if [ ! -x "$cli" ]; then
  echo "bench/grade.sh: $cli not found; build the target velmora-cli first" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/class"

{
  echo "# the sum 1 + 2 + ... + n"
  for n in 1 10 100 500 1000 2000 5000 10000 15000 20000; do
    printf '=== n = %d\n--- input\n%d\n--- expected\n%d\n\n' "$n" "$n" $((n * (n + 1) / 2))
  done
} >"$work/sum.tests"

for i in $(seq -w 1 30); do
  file="$work/class/student$i.vlm"
  if [ "$i" -le 12 ]; then
    printf '// student %s\nzačátek\n  čti(n);\n  s := 0;\n  pro i od 1 do n opakuj\n    s := s + i;\n  napiš(s);\nkonec\n' "$i" >"$file"
  elif [ "$i" -le 24 ]; then
    printf '// student %s\nbegin\n  read(n);\n  s := 0;\n  for i := 1 to n do\n    s := s + i;\n  write(s);\nend\n' "$i" >"$file"
  elif [ "$i" -le 27 ]; then
    printf 'začátek\n  čti(n);\n  s := 0;\n  pro i od 1 do n opakuj\n    s := s + i * 2;\n  napiš(s);\nkonec\n' >"$file"
  else
    printf 'začátek\n  čti(n);\n  s := 0;\n  napiš(s;\nkonec\n' >"$file"
  fi
done

times=()
for run in $(seq 1 "$runs"); do
  start=$(date +%s.%N)
  "$cli" grade --csv "$work/grades.csv" "$work/sum.tests" "$work/class" >"$work/summary.txt" || {
    echo "bench/grade.sh: grade failed" >&2
    exit 1
  }
  end=$(date +%s.%N)
  t=$(awk "BEGIN { print $end - $start }")
  times+=("$t")
  printf 'run %d: %.2f s\n' "$run" "$t"
done
tail -n 1 "$work/summary.txt"
printf 'median of %d: %.2f s on %d cores\n' "$runs" \
  "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")" "$(nproc)"
