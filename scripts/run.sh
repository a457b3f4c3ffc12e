#!/usr/bin/env bash
# Sets up, builds (release) and starts Lexidor on the dictionary beside the built program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
bin=build/release/bin
if [ -x "$bin/lexidor" ]; then
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "No display: Lexidor is a desktop program and needs an X or Wayland display." >&2
        echo "On a machine without one, run it under a virtual X server:" >&2
        echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $bin/lexidor" >&2
        exit 1
    fi
    exec "$bin/lexidor"
fi
# Without the window (not built), show the dictionary through the command-line lookup.
exec "$bin/lexidor-find" --all
