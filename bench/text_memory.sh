#!/usr/bin/env bash
# The memory of a huge algorithm's text: what `check`, `run`, `format` and `translate` take on
# MB megabytes of `x:=1;` lines (the text, its lines and the tables made of them, counted
# against the memory bound), a run of a fifth of it under a bound of 256 MB, a check of MB
# megabytes of empty lines (too many lines for the bound), and the other large inputs: MB
# megabytes of `;`, a write of 3*MB/5 megabytes of `'',` and a case file of
# 3*MB/5 megabytes of empty lines. Prints the peak resident memory (`/usr/bin/time`'s maximum
# resident set size), the CPU time and how each ended (status and first line of stderr).
#
#   bench/text_memory.sh [BUILD_DIR] [MB] [SECONDS]   (defaults: build, 50, 120 a command)
set -uo pipefail

build=${1:-build}
mb=${2:-50}
seconds=${3:-120}
cli="$build/velmora-cli"
if [ ! -x "$cli" ] || [ ! -x /usr/bin/time ]; then
  echo "bench/text_memory.sh: needs $cli (target velmora-cli) and /usr/bin/time" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" "$mb" <<'PY'
import sys
work, mb = sys.argv[1], int(sys.argv[2])
n = mb * 1024 * 1024
def lines(name, size):
    with open(f'{work}/{name}', 'w') as f:
        f.write('začátek\n' + 'x:=1;\n' * (size // 6) + 'napiš(x)\nkonec\n')
lines('big.vlm', n)
lines('fifth.vlm', n // 5)
open(f'{work}/empty.vlm', 'w').write('začátek\n' + '\n' * n + 'konec\n')
open(f'{work}/semicolons.vlm', 'w').write('začátek\n' + ';' * n + '\nkonec\n')
open(f'{work}/quotes.vlm', 'w').write('začátek\nnapiš(' + "''," * (n * 3 // 5 // 3) + "'')\nkonec\n")
open(f'{work}/a.vlm', 'w').write('začátek napiš(1) konec\n')
open(f'{work}/a.tests', 'w').write('=== a\n--- expected\n1\n' + '\n' * (n * 3 // 5))
PY

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); MB=$mb, at most ${seconds} s a command"
printf '%-34s %10s %8s  %s\n' command "peak[MB]" "CPU[s]" "how it ended"
measure() { # NAME ARGS...
  local name=$1
  shift
  # timeout inside time: a command stopped at its time still has its peak measured
  /usr/bin/time -o "$work/usage" -f '%M %U %S' timeout "$seconds" "$cli" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  local kb=0 user=0 sys=0
  [ -s "$work/usage" ] && read -r kb user sys < <(tail -n 1 "$work/usage") # a failure's note comes first
  local ended="status $status"
  [ "$status" = 124 ] && ended="stopped after $seconds s"
  if [ -s "$work/err" ]; then
    ended="$ended: $(head -n 1 "$work/err" | sed "s|$work/||" | cut -c1-90)"
  elif [ "$status" = 0 ]; then
    ended="$ended: $(tail -c 40 "$work/out" | tail -n 1)"
  fi
  printf '%-34s %10.1f %8.2f  %s\n' "$name" "$(echo "$kb / 1024" | bc -l)" "$(echo "$user + $sys" | bc -l)" "$ended"
  rm -f "$work/usage"
}
measure "run $mb MB of x:=1;" run "$work/big.vlm"
measure "check $mb MB of x:=1;" check "$work/big.vlm"
measure "format $mb MB of x:=1;" format "$work/big.vlm"
measure "translate $mb MB of x:=1;" translate "$work/big.vlm"
measure "run $((mb / 5)) MB, --memory-limit 256M" run --memory-limit 256M "$work/fifth.vlm"
measure "run $mb MB, --memory-limit 256M" run --memory-limit 256M "$work/big.vlm"
measure "check $mb MB of empty lines" check "$work/empty.vlm"
measure "format $mb MB of ;" format "$work/semicolons.vlm"
measure "check $((mb * 3 / 5)) MB of '',"  check "$work/quotes.vlm"
measure "run $((mb * 3 / 5)) MB of '',"  run "$work/quotes.vlm"
measure "test, $((mb * 3 / 5)) MB of empty lines" test --tests "$work/a.tests" "$work/a.vlm"
