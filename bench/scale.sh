#!/usr/bin/env bash
# Scale: a dictionary of about 1 GB (15,000,000 lines) and one of a quarter of that, written by
# make_big_dictionary into a temporary folder (removed at the end). For each, lexidor-find's time and peak memory
# in several modes (goal: <= 16 MB, time growing with the size); with WINDOW_BENCH=path/to/window_bench, the
# window's start on the file (time from Google Benchmark, peak memory from /usr/bin/time; goal: <= 1.3x the
# file + 50 MB).
# usage: bench/scale.sh   (uses the release tree build/bench that bench/compare.sh builds)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/bench
cmake --build "$build" --target lexidor-find make_big_dictionary lexidor_dictionary >/dev/null
find=$build/bin/lexidor-find
tmp=$(mktemp -d "${TMPDIR:-/tmp}/lexidor-scale.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
echo "load at the start: $(uptime)"
for lines in 3750000 15000000; do
    dict=$tmp/big-$lines.dat
    "$build/bin/make_big_dictionary" "$dict" "$build/bin/lexidor.dat" "$lines" $((lines * 66)) >/dev/null
    echo
    echo "== $(stat -c %s "$dict") bytes, $lines lines"
    for args in "-n -m starts xyzq" "-n -m starts pro" "-n -m meaning ace" "-n -f -m meaning rezim" \
        "-n -m letter c" "--all -j"; do
        # shellcheck disable=SC2086 # the arguments are split on purpose
        /usr/bin/time -f "%e s %M" "$find" -d "$dict" $args 2>"$tmp/time" >/dev/null || true
        read -r seconds _ kb < <(tail -1 "$tmp/time")
        awk -v s="$seconds" -v kb="$kb" -v args="$args" 'BEGIN { printf "%7.2f s %7.1f MB  lexidor-find %s%s\n",
            s, kb / 1024, args, (kb > 16 * 1024 ? "   OVER THE GOAL" : "") }'
    done
    if [ -n "${WINDOW_BENCH:-}" ] && [ "$lines" = 15000000 ]; then
        LEXIDOR_BENCH_DICTIONARY=$dict /usr/bin/time -f "%M" "$WINDOW_BENCH" \
            --benchmark_filter='StartupToShownWindow' --benchmark_min_time=0.01 2>"$tmp/time" | grep -E "Startup" || true
        kb=$(tail -1 "$tmp/time")
        awk -v kb="$kb" -v bytes="$(stat -c %s "$dict")" 'BEGIN {
            printf "window start: peak %.0f MB, goal <= %.0f MB (1.3x the file + 50 MB)\n", kb / 1024,
                1.3 * bytes / 1048576 + 50 }'
    fi
    rm -f "$dict"
done
echo
echo "load at the end: $(uptime)"
