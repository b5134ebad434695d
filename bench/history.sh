#!/usr/bin/env bash
# The cost of a run's history in the window: F9 with the trace table panel closed and open,
# and the memory at the bound (see bench/history_bench.cpp).
#   bench/history.sh [BUILD_DIR] [speed|memory|all] [RUNS]     (defaults: build, all, 3)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
cmake --build "$build" --target velmora-history-bench >/dev/null
exec "$build/velmora-history-bench" "${2:-all}" "$here" "${3:-3}"
