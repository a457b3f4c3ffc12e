#!/usr/bin/env bash
# Cross-builds the core, the tools and their tests for 64-bit Windows with mingw-w64 and runs every test under
# Wine: the same ctest that runs natively, plus the Windows-only cases in tests/windows.
# Needs the packages scripts/setup.sh installs (g++-mingw-w64-x86-64-posix, binutils-mingw-w64-x86-64,
# libz-mingw-w64-dev, wine64), and the static Hunspell of scripts/build-hunspell-windows.sh, which it runs.
# Extra arguments go to ctest, e.g. scripts/test-windows.sh -R WindowsTest.
#
#   scripts/test-windows.sh [--ui] [ctest arguments]
#
# With --ui it builds the preset mingw-ui instead: the same plus the window, linked with the static Qt for Windows
# from scripts/build-qt-windows.sh, its widget tests on the offscreen platform and its end-to-end tests on Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=mingw
if [ "${1:-}" = "--ui" ]; then
    preset=mingw-ui
    shift
    # The window's programs need a display even on the offscreen platform: Wine's user32 has no windows without
    # one. The whole run gets a virtual X server; the end-to-end cases start their own.
    if [ -z "${LEXIDOR_WINDOWS_ON_XVFB:-}" ]; then
        export LEXIDOR_WINDOWS_ON_XVFB=1
        exec scripts/with-xvfb.sh "$0" --ui "$@"
    fi
fi
build=build/$preset
wineserver=$(command -v wineserver 2>/dev/null || echo /usr/lib/wine/wineserver)

# Hunspell for Windows, from Debian's source into the cache (a minute the first time, nothing after).
scripts/build-hunspell-windows.sh >/dev/null
cmake --preset "$preset"
cmake --build --preset "$preset"

# The build has made the Wine prefix (target lexidor_wine_prefix); this start brings up its wineserver and
# services outside any test, and the trap stops them again, so nothing of Wine outlives the run.
stop_wine() { WINEPREFIX="$PWD/$build/wine-prefix" "$wineserver" -k 2>/dev/null || true; }
trap stop_wine EXIT
"$build/wine-run.sh" cmd /c exit

# Now and then a program under Wine ends at its start with status 1 and no output at all; once, on a 2-core
# machine, that was the listing of a test program's cases, which ctest does first, and it stopped before any test
# ran. Only that case is tried once more, with a fresh wineserver; a test that fails is never run again.
log=$(mktemp)
trap 'stop_wine; rm -f "$log"' EXIT
if ctest --preset "$preset" -j2 "$@" 2>&1 | tee "$log"; then
    exit 0
fi
if grep -q "Error running test executable" "$log" && ! grep -qE "tests passed|tests failed" "$log"; then
    echo "test-windows.sh: Wine could not list a test program's cases (above); the run once more" >&2
    stop_wine
    "$build/wine-run.sh" cmd /c exit
    ctest --preset "$preset" -j2 "$@"
else
    exit 1
fi
