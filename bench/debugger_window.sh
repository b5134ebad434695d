#!/usr/bin/env bash
# F9 in the window against a build without the debugger: see bench/debugger_window.py (needs
# Debian's python3 for the GI bindings).
#   bench/debugger_window.sh --base DIR [--build DIR] [--rounds N] [--runs N] [--gui-tool DIR]
exec /usr/bin/python3 "$(dirname "$0")/debugger_window.py" "$@"
