#!/usr/bin/env bash
# Sets up, builds and runs every test: the sample dictionary against its source, the code's layout and the scripts'
# lint (scripts/lint.sh), the release build, the AddressSanitizer + UndefinedBehaviorSanitizer build (a debug build:
# assertions on, no optimisation), a short fuzz run of the search and the import, the Windows build under Wine, and
# the install packages. Every step runs even when an earlier one failed; the summary at the end names the failed
# ones and the exit status is non-zero when there are any.
# The Windows window needs the static Qt for Windows that scripts/build-qt-windows.sh builds into the cache
# (about 40 minutes on 2 cores, once); when the cache holds none, the window's Windows step is skipped, the ZIP
# holds the tools only, and the summary says so. Building that Qt inside every CI run would more than double the
# run, so it is built here only when asked for.
#
#   scripts/test.sh                      everything (as CI runs it)
#   FUZZ_SECONDS=10 scripts/test.sh      a shorter fuzz run
#   WINDOWS_QT=build scripts/test.sh     also build Qt for Windows into the cache first when it is not there
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
scripts/setup.sh || exit 1

fuzz_seconds=${FUZZ_SECONDS:-60}
passed=()
failed=()
skipped=()
# A step: one named command of the run, with a heading, its time and its result in the summary.
step() { # <name> <command...>
    local name=$1
    shift
    printf '\n==== %s ====\n' "$name"
    local start=$SECONDS
    if "$@"; then
        passed+=("$name")
        printf '==== %s: passed (%ds) ====\n' "$name" $((SECONDS - start))
    else
        failed+=("$name")
        printf '==== %s: FAILED (%ds) ====\n' "$name" $((SECONDS - start))
    fi
}

sample_matches_source() { assets/make-sample.sh && git diff --exit-code --stat -- assets/lexidor.dat; }
preset() { cmake --preset "$1" && cmake --build --preset "$1" && ctest --preset "$1" -j2; }

step "sample dictionary is its source converted" sample_matches_source
step "layout of the C++ code and shell scripts" scripts/lint.sh
# No plain debug build: the sanitizer build is one, with the same tests, so a second would only repeat them.
step "release build and tests" preset release
step "sanitizer build and tests" preset asan
step "fuzzing" scripts/fuzz.sh "$fuzz_seconds"
if [ "${WINDOWS_QT:-}" = build ] && ! scripts/build-qt-windows.sh --check >/dev/null 2>&1; then
    step "Qt for Windows into the cache" scripts/build-qt-windows.sh
fi
# With Qt for Windows in the cache the mingw-ui build, a superset of the mingw one, replaces it.
if scripts/build-qt-windows.sh --check >/dev/null 2>&1; then
    step "Windows build with the window and tests under Wine" scripts/test-windows.sh --ui
    step "Windows ZIP package" scripts/check-windows-package.sh build/mingw-ui
else
    printf '\n==== Windows window: skipped, no Qt for Windows in the cache ====\n'
    echo "Fill the cache once with scripts/build-qt-windows.sh (about 40 minutes on 2 cores), or run this script"
    echo "with WINDOWS_QT=build; the next run builds and tests the window under Wine and puts it into the ZIP."
    echo "Until then the tools are built and packaged."
    skipped+=("Windows build with the window and tests under Wine")
    step "Windows build and tests under Wine" scripts/test-windows.sh
    step "Windows ZIP package (tools only)" scripts/check-windows-package.sh build/mingw
fi
step "install, .deb (dpkg-buildpackage) and .tar.gz packages" scripts/check-package.sh

printf '\n==== summary ====\n'
for name in "${failed[@]}"; do
    echo "FAILED: $name"
done
for name in "${skipped[@]}"; do
    echo "skipped: $name (no Qt for Windows in the cache; scripts/build-qt-windows.sh fills it)"
done
echo "steps: ${#passed[@]} passed, ${#failed[@]} failed, ${#skipped[@]} skipped"
[ ${#failed[@]} -eq 0 ]
