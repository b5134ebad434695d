#!/usr/bin/env bash
# The run in the window: see bench/window.py (needs Debian's python3 for the GI bindings).
#   bench/window.sh [--build DIR] [--quick] [--gui-tool DIR] [--screenshot FILE.png]
exec /usr/bin/python3 "$(dirname "$0")/window.py" "$@"
