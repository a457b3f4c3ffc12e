#!/usr/bin/env bash
# Builds the fuzz preset and fuzzes the search for SECONDS seconds (default 60), starting from the inputs in
# tests/fuzz/corpus. New interesting inputs are kept in build/fuzz/corpus; a crashing input is written to
# build/fuzz/artifacts/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz.sh [SECONDS]" >&2
    exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target search_fuzzer

mkdir -p build/fuzz/corpus build/fuzz/artifacts
build/fuzz/bin/search_fuzzer \
    -max_total_time="$seconds" \
    -max_len=4096 \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -print_final_stats=1 \
    -artifact_prefix=build/fuzz/artifacts/ \
    build/fuzz/corpus tests/fuzz/corpus
