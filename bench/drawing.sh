#!/usr/bin/env bash
# How long the flowchart and the structogram take to lay out, for every example and a
# generated algorithm of 2,000 lines (see bench/drawing_core.cpp).
#   bench/drawing.sh [BUILD_DIR] [RUNS]     (defaults: build, 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
cmake --build "$build" --target velmora-drawing-bench >/dev/null
exec "$build/velmora-drawing-bench" "$here/../examples" "${2:-5}"
