#!/usr/bin/env bash
# Builds the fuzz preset and fuzzes the StarDict import for SECONDS seconds (default 60), starting from the inputs
# in tests/import/fuzz-corpus. New interesting inputs are kept in build/fuzz/import-corpus; a crashing input is
# written to build/fuzz/import-artifacts/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz-import.sh [SECONDS]" >&2
    exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target import_fuzzer

mkdir -p build/fuzz/import-corpus build/fuzz/import-artifacts
build/fuzz/bin/import_fuzzer \
    -max_total_time="$seconds" \
    -max_len=4096 \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -print_final_stats=1 \
    -artifact_prefix=build/fuzz/import-artifacts/ \
    build/fuzz/import-corpus tests/import/fuzz-corpus
