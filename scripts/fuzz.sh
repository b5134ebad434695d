#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build (make fuzz builds it into build-fuzz).
#
#   scripts/fuzz.sh BUILD              every target: its seeds and regression inputs, then a
#                                      fixed number of runs from a fixed seed (what CI does)
#   scripts/fuzz.sh BUILD TARGET [ARG...]
#                                      one target, open-ended, with its seeds and the corpus
#                                      kept in BUILD/corpus/TARGET; ARGs go to libFuzzer
#                                      (e.g. -max_total_time=600 -jobs=2)
#
# A crash, a sanitizer report, a hang or a failed property stops the target; its input is
# written to BUILD/findings/. Keep it under fuzz/regressions/TARGET/ once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/fuzz.sh BUILD [TARGET [libFuzzer args]]}
shift

# The inputs every run starts from, by target.
seeds() {
    local algorithms="tests/algorithms tests/translate examples"
    case "$1" in
    fuzz_expressions) echo "fuzz/seeds/expressions" ;;
    fuzz_ini) echo "Languages" ;;
    fuzz_settings) echo "fuzz/seeds/settings" ;;
    fuzz_algorithm_file) echo "$algorithms Languages" ;;
    *) echo "$algorithms" ;;
    esac
    # A target's regression inputs, once it has any (git keeps no empty folder).
    if [ -d "fuzz/regressions/$1" ]; then
        echo "fuzz/regressions/$1"
    fi
}

# Runs per target in CI: each stays well inside a minute on a loaded two-core machine.
ci_runs() {
    case "$1" in
    fuzz_format) echo 1000 ;;
    fuzz_ini) echo 500 ;;
    fuzz_words) echo 2000 ;;
    fuzz_run) echo 4000 ;;
    fuzz_check) echo 8000 ;;
    fuzz_algorithm_file) echo 2000 ;;
    fuzz_settings) echo 10000 ;;
    *) echo 20000 ;;
    esac
}

# The longest input: whole language files for the readers of files, less for the rest.
max_len() {
    case "$1" in
    fuzz_ini | fuzz_algorithm_file) echo 32768 ;;
    *) echo 4096 ;;
    esac
}

targets=(fuzz_words fuzz_expressions fuzz_check fuzz_run fuzz_format fuzz_ini fuzz_settings fuzz_algorithm_file)
common=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/")
mkdir -p "$build/findings"

if [ $# -gt 0 ]; then
    target=$1
    shift
    mkdir -p "$build/corpus/$target"
    # shellcheck disable=SC2046
    exec "$build/fuzz/$target" "${common[@]}" -max_len="$(max_len "$target")" "$@" "$build/corpus/$target" $(seeds "$target")
fi

for target in "${targets[@]}"; do
    # New inputs go to a scratch folder, never into the seeds.
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    echo "fuzz: $target"
    start=$SECONDS
    # shellcheck disable=SC2046
    if ! "$build/fuzz/$target" "${common[@]}" -max_len="$(max_len "$target")" -seed=1 -runs="$(ci_runs "$target")" -max_total_time=60 \
        "$scratch" $(seeds "$target") >"$build/findings/$target.log" 2>&1; then
        tail -n 60 "$build/findings/$target.log" >&2
        echo "fuzz: $target failed; the input is in $build/findings/" >&2
        exit 1
    fi
    grep -E '^stat::number_of_executed_units' "$build/findings/$target.log" | sed "s/^/fuzz: $target /" || true
    echo "fuzz: $target passed in $((SECONDS - start)) s"
    rm -rf "$scratch"
done
