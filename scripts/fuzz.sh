#!/usr/bin/env bash
# Builds the fuzz preset and runs each fuzzer for SECONDS seconds (default 60): the search (starting from
# tests/fuzz/corpus) and the StarDict import (starting from tests/import/fuzz-corpus). New interesting inputs are
# kept in build/fuzz/<fuzzer>-corpus; a crashing input is written to build/fuzz/<fuzzer>-artifacts/ and the
# script fails.
#
#   scripts/fuzz.sh [SECONDS] [search|import ...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz.sh [SECONDS] [search|import ...]" >&2
    exit 2
fi
shift $(($# > 0 ? 1 : 0))
fuzzers=("${@:-search import}")
read -r -a fuzzers <<<"${fuzzers[*]}"

declare -A starting_inputs=([search]=tests/fuzz/corpus [import]=tests/import/fuzz-corpus)

cmake --preset fuzz >/dev/null
targets=()
for name in "${fuzzers[@]}"; do
    [ -n "${starting_inputs[$name]:-}" ] || { echo "scripts/fuzz.sh: no fuzzer named $name" >&2; exit 2; }
    targets+=("${name}_fuzzer")
done
cmake --build --preset fuzz --target "${targets[@]}"

for name in "${fuzzers[@]}"; do
    echo "== ${name}_fuzzer for ${seconds} s"
    mkdir -p "build/fuzz/$name-corpus" "build/fuzz/$name-artifacts"
    "build/fuzz/bin/${name}_fuzzer" \
        -max_total_time="$seconds" \
        -max_len=4096 \
        -timeout=10 \
        -rss_limit_mb=2048 \
        -print_final_stats=1 \
        -artifact_prefix="build/fuzz/$name-artifacts/" \
        "build/fuzz/$name-corpus" "${starting_inputs[$name]}"
done
