#!/usr/bin/env bash
# The memory bound on runaway runs: an element loop without end (one coordinate, and two)
# and a text doubled without end, each through `velmora-cli run --memory-limit LIMIT`, and
# a text nested 100,000 deep. Prints per run the limit, the peak resident memory, the peak
# as a share of the limit, the wall time and the reason the run ended.
#
#   bench/memory.sh [BUILD_DIR] [LIMITS...]      (defaults: build, 256M 1G)
set -uo pipefail

build=${1:-build}
shift || true
limits=("$@")
[ ${#limits[@]} -eq 0 ] && limits=(256M 1G)
cli="$build/velmora-cli"
if [ ! -x "$cli" ] || [ ! -x /usr/bin/time ]; then
  echo "bench/memory.sh: needs $cli (target velmora-cli) and /usr/bin/time" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

loop() { # NAME BODY
  printf 'začátek\n  i := 1;\n  dokud 1 = 1 opakuj\n  začátek\n    %s;\n    i := i + 1;\n  konec;\nkonec\n' \
    "$2" >"$work/$1.vlm"
}
loop elements 'a[i] := i'
loop table 'b[i, i] := i'
printf "začátek\n  s := 'x';\n  dokud 1 = 1 opakuj\n    s := s + s;\nkonec\n" >"$work/text.vlm"
python3 - "$work" <<'PY'
import sys
n = 100000
open(sys.argv[1] + '/nested.vlm', 'w').write(
    'začátek\n  a[1] := 1;\n  x := ' + 'a[' * n + '1' + ']' * n + ';\nkonec\n')
PY

bytes_of() { # 256M -> bytes
  local n=${1%[KkMmGg]} unit=${1: -1}
  case $unit in
    K|k) echo $((n * 1024)) ;;
    G|g) echo $((n * 1024 * 1024 * 1024)) ;;
    M|m) echo $((n * 1024 * 1024)) ;;
    *) echo $((${1} * 1024 * 1024)) ;;
  esac
}

printf '%-9s %-6s %12s %8s %8s  %s\n' run limit peak_KiB share seconds reason
for limit in "${limits[@]}"; do
  for name in elements table text nested; do
    usage=$(mktemp)
    reason=$(/usr/bin/time -o "$usage" -f '%M %e' "$cli" run --memory-limit "$limit" "$work/$name.vlm" 2>&1 >/dev/null |
      sed -n 's/.*run ended: //p')
    read -r peak seconds < <(tail -n 1 "$usage")
    rm -f "$usage"
    share=$(awk -v p="$peak" -v l="$(bytes_of "$limit")" 'BEGIN { printf "%.2f", p * 1024 / l }')
    printf '%-9s %-6s %12s %8s %8s  %s\n' "$name" "$limit" "$peak" "$share" "$seconds" "$reason"
  done
done
