#!/usr/bin/env bash
# The debugger's costs in the window: typing with live checks, F9 with a watchpoint (see
# bench/debugger_bench.cpp).
#   bench/debugger.sh [BUILD_DIR] [typing|watch|all] [RUNS]     (defaults: build, all, 3)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
cmake --build "$build" --target velmora-debugger-bench >/dev/null
exec "$build/velmora-debugger-bench" "${2:-all}" "$here" "${3:-3}"
