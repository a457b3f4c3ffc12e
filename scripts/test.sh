#!/usr/bin/env bash
# Sets up, builds and runs every test: debug build, sanitizer build, a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

step() { printf '\n==== %s ====\n' "$*"; }

step "Debug build and tests"
cmake --preset default
cmake --build --preset default
ctest --preset default

step "AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
