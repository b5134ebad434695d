#!/usr/bin/env bash
# The soak: 100,000 generated algorithm texts through the check and a bounded run (prepared
# and literal path compared), then 10,000 generated language files and 10,000 generated
# settings files through their readers, all under AddressSanitizer and
# UndefinedBehaviorSanitizer, with a hard limit of 10 s per input. Not a test and not in CI:
# it takes a while. Prints the counts of inputs, crashes, hangs and sanitizer reports; every
# failing input's seed and report are kept in BUILD/soak/.
#
#   bench/soak.sh [ALGORITHMS [LANGUAGES [SETTINGS]]]      (defaults 100000 10000 10000)
#
# BUILD is build-fuzz (make fuzz builds it; this script builds the driver in it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build-fuzz}
counts=("${1:-100000}" "${2:-10000}" "${3:-10000}")
kinds=(algorithms languages settings)

if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DVELMORA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target soak
mkdir -p "$build/soak"

started=$SECONDS
total_inputs=0 total_crashes=0 total_hangs=0 total_reports=0
for i in 0 1 2; do
    kind=${kinds[$i]}
    count=${counts[$i]}
    extra=()
    [ "$kind" = languages ] && extra=(Languages/*.lng)
    inputs=0 crashes=0 hangs=0 reports=0
    next=0
    kind_started=$SECONDS
    # The driver stops at the first failing input; it starts again just after it.
    while [ "$next" -lt "$count" ]; do
        set +e
        "$build/fuzz/soak" "$kind" "$next" "$count" "${extra[@]}" >"$build/soak/out-$kind" 2>"$build/soak/err-$kind"
        status=$?
        set -e
        last=$(grep -E '^input ' "$build/soak/out-$kind" | tail -n 1 | cut -d' ' -f2)
        last=${last:-$next}
        if [ "$status" -eq 0 ]; then
            inputs=$((inputs + count - next))
            break
        fi
        inputs=$((inputs + last - next + 1))
        if [ "$status" -eq 3 ]; then
            hangs=$((hangs + 1))
        elif grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$build/soak/err-$kind"; then
            reports=$((reports + 1))
        else
            crashes=$((crashes + 1))
        fi
        cp "$build/soak/err-$kind" "$build/soak/$kind-$last.txt"
        echo "soak: $kind input $last failed (status $status): $build/soak/$kind-$last.txt" >&2
        next=$((last + 1))
    done
    echo "soak: $kind: $inputs inputs, $crashes crashes, $hangs hangs, $reports sanitizer reports in $((SECONDS - kind_started)) s"
    total_inputs=$((total_inputs + inputs))
    total_crashes=$((total_crashes + crashes))
    total_hangs=$((total_hangs + hangs))
    total_reports=$((total_reports + reports))
done
echo "soak: all: $total_inputs inputs, $total_crashes crashes, $total_hangs hangs, $total_reports sanitizer reports in $((SECONDS - started)) s"
