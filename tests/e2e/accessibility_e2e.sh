#!/usr/bin/env bash
# The built window as a screen reader sees it: the program on a virtual X display with its own session bus and
# accessibility bus, read back with an AT-SPI client (accessibility_check.py).
#
# Usage: accessibility_e2e.sh <lexidor> <accessibility_check.py>
set -euo pipefail

if [ -z "${LEXIDOR_A11Y_ON_XVFB:-}" ]; then
    export LEXIDOR_A11Y_ON_XVFB=1
    exec "$(dirname "$0")/../../scripts/with-xvfb.sh" dbus-run-session -- "$0" "$@"
fi

[ $# -eq 2 ] || {
    echo "usage: $0 <lexidor> <accessibility_check.py>" >&2
    exit 2
}
lexidor=$1
checker=$2
# The distribution's Python holds the AT-SPI bindings (python3-pyatspi), whatever python3 comes first in PATH.
python=${LEXIDOR_PYTHON:-/usr/bin/python3}

work=$(mktemp -d)
bus_pid=
app_pid=
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$bus_pid" ]; then kill "$bus_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

cp "$lexidor" "$work/lexidor"
printf 'abeceda\244seznam p\355smen\r\n' >"$work/lexidor.dat"

/usr/libexec/at-spi-bus-launcher --launch-immediately &
bus_pid=$!
# Qt turns its accessibility bridge on only when asked, or when a screen reader says it is running.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
(cd / && exec "$work/lexidor") &
app_pid=$!

"$python" "$checker" 30
