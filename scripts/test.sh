#!/usr/bin/env bash
# Sets up, builds and runs every test: the sample dictionary against its source, the debug and release builds, the
# AddressSanitizer + UndefinedBehaviorSanitizer build, a short fuzz run of the search and the import, the
# Windows build under Wine, and the install packages. Every step runs even when an earlier one failed; the
# summary at the end names the failed ones and the exit status is non-zero when there are any.
#
#   scripts/test.sh                 everything (as CI runs it)
#   FUZZ_SECONDS=10 scripts/test.sh a shorter fuzz run
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh || exit 1

fuzz_seconds=${FUZZ_SECONDS:-60}
passed=()
failed=()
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
step "debug build and tests" preset default
step "release build and tests" preset release
step "sanitizer build and tests" preset asan
step "fuzzing" scripts/fuzz.sh "$fuzz_seconds"
step "Windows build and tests under Wine" scripts/test-windows.sh
step "install and packages" scripts/check-package.sh

printf '\n==== summary ====\n'
for name in "${failed[@]}"; do
    echo "FAILED: $name"
done
echo "steps: ${#passed[@]} passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
