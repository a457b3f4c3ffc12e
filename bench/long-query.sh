#!/usr/bin/env bash
# Long queries (a pasted paragraph) against a short one: lexidor-find -c in every mode on the dictionary beside
# the programs, with queries of 1,000, 18,000, 36,000 and 117,000 characters, and the window's search box
# (window_bench EnterLongQuery, with the core's own search beside it as CoreLongQuery). The paragraph is the
# dictionary's meanings run together; a command line takes at most 128 KiB, so the 117,000 characters go without
# their accents. Each figure is the median of 5 runs, in milliseconds; a query that runs past LIMIT seconds
# (default 60) is cut off and shown as ">LIMIT s". The load average is printed first and last: figures only count
# from a quiet machine.
# usage: bench/long-query.sh BIN...   each BIN a folder with lexidor-find, lexidor.dat and (for the window)
#                                     window_bench, e.g. build/release/bin and another build's bin
set -euo pipefail

[ $# -gt 0 ] || { echo "usage: bench/long-query.sh BIN..." >&2; exit 2; }
limit=${LIMIT:-60}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
uptime

# The queries, from the first build's dictionary.
python3 - "$1/lexidor.dat" "$tmp" <<'PY'
import re, sys, unicodedata
raw = open(sys.argv[1], 'rb').read().decode('cp1250')
text = re.sub(r'\s+', ' ', ' '.join(line.split('\xa4', 1)[-1] for line in raw.splitlines()))
plain = ''.join(c for c in unicodedata.normalize('NFD', text) if not unicodedata.combining(c))
plain = plain.encode('ascii', 'ignore').decode()
for n in (1000, 18000, 36000, 117000):
    query = text[:n] if len(text[:n].encode()) < 131072 else plain[:n]
    open('%s/q%d' % (sys.argv[2], n), 'w', encoding='utf-8').write(query)
open('%s/short' % sys.argv[2], 'w').write('abs')
PY

# median_ms COMMAND...: the median wall time of 5 runs in ms, or ">LIMIT s".
median_ms() {
    local times=()
    for _ in 1 2 3 4 5; do
        local start end status=0
        start=$(date +%s%N)
        timeout "$limit" "$@" >/dev/null 2>&1 || status=$?
        end=$(date +%s%N)
        if [ "$status" -eq 124 ]; then
            echo ">${limit} s"
            return
        fi
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n 3p | awk '{ printf "%.1f\n", $1 / 1000 }'
}

for bin in "$@"; do
    echo "== $bin"
    printf '%-8s %-16s %s\n' query options ms
    for q in short q1000 q18000 q36000 q117000; do
        for mode in "-m starts" "-m contains" "-m meaning" "-m word" "-f -m contains" "-f -m meaning"; do
            # shellcheck disable=SC2086 # the options are separate words
            printf '%-8s %-16s %s\n' "$q" "$mode" \
                "$(median_ms "$bin/lexidor-find" -d "$bin/lexidor.dat" -c $mode "$(cat "$tmp/$q")")"
        done
    done
    if [ -x "$bin/window_bench" ] && "$bin/window_bench" --benchmark_list_tests | grep -q EnterLongQuery; then
        LEXIDOR_BENCH_DICTIONARY=$(realpath "$bin/lexidor.dat") "$bin/window_bench" \
            --benchmark_filter='LongQuery|EnterToFirstPage' 2>/dev/null
    fi
done
uptime
