#!/bin/bash
# Instructions (millions, callgrind) of velmora-cli runs on reduced inputs of the benchmarks,
# which the machine's load does not move: each benchmark's sizes are cut down (binary search
# 20,000 times, bubble and insertion sort of 600, gcd of 20,000 pairs, a 150 x 150 table,
# nested loops 300 x 300, 5,000 palindromes, a sieve to 50,000, a sum loop to 200,000, the
# text of 20,000 characters) and each given program is counted on each of them.
#
#   bench/callgrind.sh CLI [CLI2 ...]       e.g. bench/callgrind.sh /tmp/old/velmora-cli build/velmora-cli
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 1 ] || { echo "usage: $0 CLI [CLI2 ...]" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

reduce() { # name, sed program
    sed -e "$2" "$here/$1.vlm" >"$work/$1.vlm"
}
reduce binary_search 's/200000 opakuj/20000 opakuj/'
reduce bubble_sort 's/n := 2000;/n := 600;/'
reduce gcd 's/300000 opakuj/20000 opakuj/'
reduce insertion_sort 's/n := 3000;/n := 600;/'
reduce matrix2d 's/n := 300;/n := 150;/'
reduce nested_loops 's/do 1000 opakuj/do 300 opakuj/'
reduce palindrome 's/do 50000 opakuj/do 5000 opakuj/'
reduce sieve 's/n := 200000;/n := 50000;/'
reduce sum_loop 's/do 1000000 opakuj/do 200000 opakuj/'
cp "$here/text_concat.vlm" "$work/text_concat.vlm"

printf '%-16s' benchmark
for cli in "$@"; do printf ' %14s' "$(basename "$(dirname "$cli")")"; done
echo
for vlm in "$work"/*.vlm; do
    name=$(basename "$vlm" .vlm)
    printf '%-16s' "$name"
    for cli in "$@"; do
        out="$work/cg.out"
        valgrind --tool=callgrind --callgrind-out-file="$out" "$cli" run "$vlm" >/dev/null 2>"$work/cg.err"
        total=$(grep -m1 '^summary:' "$out" | awk '{print $2}')
        printf ' %14.1f' "$(echo "$total / 1000000" | bc -l)"
    done
    echo
done
