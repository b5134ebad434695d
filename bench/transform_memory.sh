#!/usr/bin/env bash
# The memory of the transformations and of reading a case file on inputs that are large but
# cheap to write: `format` and `translate` of MB megabytes of ";", `format` of blocks nested
# MB/8 megabytes deep (indentation grows with the square of the depth, so it must end at
# the memory bound), and `test` with a case file of MB megabytes of empty lines inside a
# case's expected output. Prints the peak resident memory, the seconds and the outcome.
#
#   bench/transform_memory.sh [BUILD_DIR] [MB]      (defaults: build, 50)
set -uo pipefail

build=${1:-build}
mb=${2:-50}
cli="$build/velmora-cli"
if [ ! -x "$cli" ] || [ ! -x /usr/bin/time ]; then
  echo "bench/transform_memory.sh: needs $cli (target velmora-cli) and /usr/bin/time" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" "$mb" <<'PY'
import sys
work, mb = sys.argv[1], int(sys.argv[2])
n = mb * 1024 * 1024
open(work + '/semicolons.vlm', 'w').write('začátek ' + ';' * n + ' konec\n')
depth = n // 8 // len('začátek ')
open(work + '/nested.vlm', 'w').write('začátek ' * depth + 'konec ' * depth + '\n')
open(work + '/a.vlm', 'w').write('začátek napiš(1) konec\n')
open(work + '/a.tests', 'w').write('=== a\n--- expected\n1\n' + '\n' * n)
PY

printf '%-26s %12s %9s  %s\n' run 'peak KiB' seconds outcome
measure() { # NAME ARGS...
  local name=$1
  shift
  /usr/bin/time -f '%M %e' -o "$work/time" "$cli" "$@" >/dev/null 2>"$work/err"
  local status=$?
  # The last line: a failed command's status comes before it.
  read -r peak seconds < <(tail -n 1 "$work/time")
  local outcome="status $status"
  [ -s "$work/err" ] && outcome="$outcome: $(head -c 100 "$work/err" | head -n 1)"
  printf '%-26s %12s %9s  %s\n' "$name" "$peak" "$seconds" "$outcome"
}
measure "format ${mb} MB of ;" format "$work/semicolons.vlm"
measure "translate ${mb} MB of ;" translate "$work/semicolons.vlm"
measure "format nested $((mb / 8)) MB" format "$work/nested.vlm"
measure "test, ${mb} MB empty lines" test --tests "$work/a.tests" "$work/a.vlm"
