#!/usr/bin/env bash
# The debugger's costs in the window: typing with live checks, F9 with a watchpoint (see
# bench/debugger_bench.cpp).
#   bench/debugger.sh [BUILD_DIR] [typing|watch|all] [RUNS] [KEYS]   (defaults: build, all, 3, 3000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
cmake --build "$build" --target velmora-debugger-bench >/dev/null
echo "load at the start: $(uptime)"
"$build/velmora-debugger-bench" "${2:-all}" "$here" "${3:-3}" "${4:-3000}"
echo "load at the end:   $(uptime)"
