#!/usr/bin/env bash
# Measures the search against its yardsticks and prints the ratios:
#   1. in one process (Google Benchmark): SearchWords per mode vs one memchr pass and vs the naive search;
#   2. whole process (hyperfine): lexidor-find -n -m meaning QUERY vs grep -c -F -i and rg -c -F -i;
#   3. peak memory of lexidor-find (/usr/bin/time) vs the file size.
# usage: bench/compare.sh [QUERY]      (QUERY for the whole-process timing, ASCII; default "ost")
# Builds a release tree in build/bench and writes the ~66 MB dictionary there.
set -euo pipefail
cd "$(dirname "$0")/.."

query=${1:-ost}
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEXIDOR_BUILD_UI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target search_bench lexidor-find big_dictionary
dict=$build/bench/lexidor-big.dat
find=$build/bin/lexidor-find
size=$(stat -c %s "$dict")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo
echo "== In process: $(wc -l <"$dict") lines, $size bytes"
"$build/bin/search_bench" --benchmark_min_time=0.5 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$tmp/bench.json" 2>"$tmp/bench.err" ||
    { cat "$tmp/bench.err" >&2; exit 1; }
# Medians in ms, from the JSON report (one "key": value a line).
awk -F'"' '$2 == "name" { name = $4 }
    $2 == "real_time" && name ~ /_median$/ { v = $3; gsub(/[:, ]/, "", v); sub(/_median$/, "", name); t[name] = v }
    END {
        pass = t["Memchr/pass"]
        printf "memchr one pass             %9.2f ms\n", pass
        printf "memchr line by line         %9.2f ms\n\n", t["Memchr/lines"]
        printf "%-26s %10s %10s %12s %12s\n", "case", "fast ms", "naive ms", "fast/memchr", "naive/fast"
        n = split("starts contains meaning letter", modes, " ")
        split("common none letter", kinds, " ")
        for (m = 1; m <= n; ++m) for (k = 1; k <= 3; ++k) {
            c = modes[m] "/" kinds[k]
            f = t["SearchWords/" c]; v = t["Naive/" c]
            printf "%-26s %10.2f %10.2f %11.2fx %11.1fx\n", c, f, v, f / pass, v / f
        }
        printf "\nLoadDictionary              %9.2f ms\n", t["LoadDictionary"]
        printf "goals: meaning fast/memchr <= 3x; naive/fast >= 40x\n"
    }' "$tmp/bench.json"

echo
echo "== Whole process, query \"$query\""
hyperfine --warmup 3 --runs 15 --output pipe -N --ignore-failure --export-csv "$tmp/hf.csv" \
    "$find -d $dict -n -m meaning $query" \
    "env LC_ALL=C grep -c -F -i $query $dict" \
    "rg -c -F -i $query $dict" \
    "$find -d $dict --all -n" \
    "$find -d $dict --all" \
    "$find -d $dict --all -j" >"$tmp/hf.out" || { cat "$tmp/hf.out" >&2; exit 1; }
awk -F, 'NR > 1 { mean[NR - 1] = $2 * 1000; cmd[NR - 1] = $1 }
    END {
        for (i = 1; i <= 6; ++i) printf "%9.1f ms  %s\n", mean[i], cmd[i]
        printf "\nlexidor-find / grep = %.2fx (goal <= 0.5x)\n", mean[1] / mean[2]
        printf "lexidor-find / rg   = %.2fx (goal <= 0.8x)\n", mean[1] / mean[3]
    }' "$tmp/hf.csv"

echo
echo "== Peak memory"
peak_kb=$(/usr/bin/time -f %M "$find" -d "$dict" -n -m meaning "$query" 2>&1 >/dev/null | tail -1)
all_kb=$(/usr/bin/time -f %M "$find" -d "$dict" --all -j 2>&1 >/dev/null | tail -1)
awk -v kb="$peak_kb" -v all="$all_kb" -v size="$size" 'BEGIN {
    goal = (1.3 * size + 10 * 1024 * 1024) / 1024
    printf "lexidor-find -n -m meaning: %.1f MB peak; file %.1f MB; goal <= %.1f MB (%.2fx the file)\n",
        kb / 1024, size / 1048576, goal / 1024, kb * 1024 / size
    printf "lexidor-find --all -j:      %.1f MB peak\n", all / 1024
}'

# ---- Forgiving lookups: --fold beside the exact search it is built on, and a lookup that names near words ----
near=abstraktny # one slip from "abstraktní", a word of the bundled sample that the big dictionary is made of
cmake --build "$build" --target forgiving_bench >/dev/null
echo
echo "== Forgiving lookups, in process"
"$build/bin/forgiving_bench" --benchmark_min_time=0.5 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$tmp/forgiving.json" 2>"$tmp/forgiving.err" ||
    { cat "$tmp/forgiving.err" >&2; exit 1; }
awk -F'"' '$2 == "name" { name = $4 }
    $2 == "cpu_time" && name ~ /_median$/ { v = $3; gsub(/[:, ]/, "", v); sub(/_median$/, "", name); t[name] = v }
    END {
        split("meaning contains starts", modes, " ")
        for (m = 1; m <= 3; ++m)
            printf "%-9s exact %7.2f ms  folded %7.2f ms  %5.2fx\n", modes[m], t["Exact/" modes[m]],
                t["Folded/" modes[m]], t["Folded/" modes[m]] / t["Exact/" modes[m]]
        printf "FoldText alone            %7.2f ms\n", t["FoldText"]
        printf "NearWords slip %7.2f ms, short %7.2f ms, nothing near %7.2f ms (CPU)\n", t["NearWords/slip"],
            t["NearWords/short"], t["NearWords/nothing"]
    }' "$tmp/forgiving.json"
echo
echo "== Forgiving lookups, whole process (CPU time from perf stat when it is there, else wall time)"
hyperfine --warmup 3 --runs 15 --output pipe -N --ignore-failure --export-csv "$tmp/forgiving.csv" \
    "$find -d $dict -n -m meaning $query" \
    "$find -d $dict -n -f -m meaning $query" \
    "$find -d $dict -n $near" \
    "$find -d $dict -n --no-suggest $near" >"$tmp/forgiving.out" || { cat "$tmp/forgiving.out" >&2; exit 1; }
awk -F, 'NR > 1 { mean[NR - 1] = $2 * 1000; cmd[NR - 1] = $1 }
    END {
        for (i = 1; i <= 4; ++i) printf "%9.1f ms  %s\n", mean[i], cmd[i]
        printf "\n--fold / exact, meaning = %.2fx (goal <= 1.5x)\n", mean[2] / mean[1]
        printf "lookup with near words  = %.1f ms (goal <= 100 ms), %.1f ms more than without\n", mean[3],
            mean[3] - mean[4]
    }' "$tmp/forgiving.csv"
if command -v perf >/dev/null && perf stat -e task-clock true 2>/dev/null; then
    for args in "-n -m meaning $query" "-n -f -m meaning $query" "-n $near" "-n --no-suggest $near"; do
        # shellcheck disable=SC2086 # the arguments are split on purpose
        # (a lookup that finds nothing exits with 1)
        ms=$({ perf stat -x, -r 10 -e task-clock "$find" -d "$dict" $args 2>&1 >/dev/null || true; } |
            awk -F, '/task-clock/ { print $1 }')
        printf "%9.1f ms CPU  lexidor-find %s\n" "$ms" "$args"
    done
fi
