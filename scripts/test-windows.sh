#!/usr/bin/env bash
# Cross-builds the core, the tools and their tests for 64-bit Windows with mingw-w64 and runs every test under
# Wine: the same ctest that runs natively, plus the Windows-only cases in tests/windows.
# Needs the packages scripts/setup.sh installs (g++-mingw-w64-x86-64-posix, binutils-mingw-w64-x86-64,
# libz-mingw-w64-dev, wine64). Extra arguments go to ctest, e.g. scripts/test-windows.sh -R WindowsTest.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/mingw
wineserver=$(command -v wineserver 2>/dev/null || echo /usr/lib/wine/wineserver)

cmake --preset mingw
cmake --build --preset mingw

# The build has made the Wine prefix (target lexidor_wine_prefix); this start brings up its wineserver and
# services outside any test, and the trap stops them again, so nothing of Wine outlives the run.
stop_wine() { WINEPREFIX="$PWD/$build/wine-prefix" "$wineserver" -k 2>/dev/null || true; }
trap stop_wine EXIT
"$build/wine-run.sh" cmd /c exit

ctest --preset mingw -j2 "$@"
