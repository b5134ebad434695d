#!/usr/bin/env bash
# The memory of the prepared program against the literal run's, on long generated algorithms:
#   once   SIZE of `x:=1;` lines, every command run once
#   loop   the same lines as the body of a loop run twice, so that every command is kept
# Prints the peak resident memory (`/usr/bin/time`'s maximum resident set size), the CPU time
# and how each run ended (its last line of stderr, or its output).
#
#   bench/prepared_memory.sh [BUILD_DIR] [MB] [LIMIT]     (defaults: build, 10, the CLI's default)
set -uo pipefail

build=${1:-build}
size=${2:-10}
limit=${3:-}
cli="$build/velmora-cli"
if [ ! -x "$cli" ]; then
  echo "bench/prepared_memory.sh: $cli not found; build the target velmora-cli first" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

lines=$((size * 1024 * 1024 / 6))
{
  echo 'začátek'
  yes 'x:=1;' | head -n "$lines"
  echo 'napiš(x)'
  echo 'konec'
} >"$work/once.vlm"
{
  echo 'začátek'
  echo 'pro k od 1 do 2 opakuj'
  echo 'začátek'
  yes 'x:=1;' | head -n "$lines"
  echo 'konec;'
  echo 'napiš(x)'
  echo 'konec'
} >"$work/loop.vlm"

options=()
[ -n "$limit" ] && options=(--memory-limit "$limit")
echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); $size MB algorithms, ${limit:-default} bound"
printf '%-6s %-9s %10s %8s  %s\n' algorithm engine "peak[MB]" "CPU[s]" "how it ended"
for name in once loop; do
  for engine in prepared literal; do
    extra=()
    [ "$engine" = literal ] && extra=(--literal)
    /usr/bin/time -o "$work/usage" -f '%M %U %S' "$cli" run "${options[@]}" "${extra[@]}" "$work/$name.vlm" \
      >"$work/out" 2>"$work/err"
    ended=$(tail -n 1 "$work/err")
    [ -z "$ended" ] && ended="wrote $(tr -d '\n' <"$work/out")"
    read -r kb user sys < <(tail -n 1 "$work/usage") # after a failure, time's note comes first
    printf '%-6s %-9s %10.1f %8.2f  %s\n' "$name" "$engine" "$(echo "$kb / 1024" | bc -l)" \
      "$(echo "$user + $sys" | bc -l)" "$ended"
  done
done
