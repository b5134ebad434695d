#!/usr/bin/env bash
# What the shape panel costs a run at full speed: F9 with the panel closed and open (see
# bench/shape_bench.cpp).
#   bench/shape.sh [BUILD_DIR] [RUNS]     (defaults: build, 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
cmake --build "$build" --target velmora-shape-bench >/dev/null
echo "load at the start: $(uptime)"
"$build/velmora-shape-bench" "$here" "${2:-5}"
echo "load at the end:   $(uptime)"
