#!/usr/bin/env bash
# Measures lexidor-find against its yardsticks, whole process, and prints every ratio with its goal:
#   1. three files of about 1,000,000 lines: the generated one (make_big_dictionary), a real dictionary (imported
#      from FreeDict) repeated, and the same lines shuffled. For each mode (starts, contains, meaning) a query
#      that finds nothing and one that finds many lines, and -f -m meaning, each beside both read strategies of
#      ripgrep (rg -c -F -i, which maps the file, and rg --no-mmap -c -F -i) and the floor: grep -c -F of the
#      same literal, case-sensitive, and cat of the file. The letter mode against the starts mode's no-hit time;
#   2. the bundled sample dictionary: a word lookup against sdcv -n -e;
#   3. peak memory of one-shot lookups, also on a file of 64 MiB of empty lines and a 64 MiB line through a pipe;
#   4. in process (Google Benchmark): SearchWords per mode, the search the window runs on its resident copy.
# FULL=1 adds the older sections (grep, --all -j, the forgiving lookups). The load average is printed first
# and last: figures only count from a quiet machine.
# usage: bench/compare.sh
#   BIN=DIR measures the programs in DIR (lexidor-find, lexidor-import, make_big_dictionary, search_bench,
#   lexidor.dat) as they are, for a figure of another build; by default a release tree is built in build/bench.
#   REAL=FILE.index names the FreeDict dictionary to import (default freedict-eng-ces).
set -euo pipefail
cd "$(dirname "$0")/.."

query=ost
word=abstrakce
build=build/bench
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ -n "${BIN:-}" ]; then
    bin=$(realpath "$BIN")
    dict=$tmp/lexidor-big.dat
    "$bin/make_big_dictionary" "$dict" "$bin/lexidor.dat" >/dev/null
else
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEXIDOR_BUILD_UI=OFF -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build" --target search_bench lexidor-find lexidor-import big_dictionary lexidor_dictionary \
        >/dev/null
    bin=$build/bin
    dict=$build/bench/lexidor-big.dat
fi
real=$bin/lexidor.dat
find=$bin/lexidor-find
size=$(stat -c %s "$dict")
export LEXIDOR_BENCH_DICTIONARY=$dict # for the in-process benchmarks

# The real dictionary repeated to about 1,000,000 lines, and those lines shuffled (the same order every run).
source=${REAL:-/usr/share/dictd/freedict-eng-ces.index}
"$bin/lexidor-import" --force "$source" "$tmp/real-once.dat" >/dev/null
once=$(wc -l <"$tmp/real-once.dat")
for ((i = 0; i < (1000000 + once / 2) / once; ++i)); do cat "$tmp/real-once.dat"; done >"$tmp/real-repeated.dat"
shuf --random-source=<(yes) "$tmp/real-repeated.dat" >"$tmp/real-shuffled.dat"
rm "$tmp/real-once.dat"
# A file just written sits in the page cache in the small pieces it was written in; one read from disk comes in
# the large pieces of the read-ahead, which every reader, mapped or not, goes through faster (a 38 MB file: 5.9 ->
# 4.8 ms for a read of it). The files are dropped from the cache and read back once, as a dictionary on disk is;
# written out first, since the cache keeps the pages that are not on disk yet.
for file in "$dict" "$tmp/real-repeated.dat" "$tmp/real-shuffled.dat"; do
    sync "$file"
    dd if="$file" iflag=nocache count=0 status=none
    cat "$file" >/dev/null
done

# Runs a Google Benchmark program and prints "name value" for the median of field (real_time or cpu_time, in the
# program's unit) of every case, read from its JSON report (one "key": value a line).
bench_medians() { # <program> <min-time> <field>
    "$1" --benchmark_min_time="$2" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
        --benchmark_format=json >"$tmp/bench.json" 2>"$tmp/bench.err" || { cat "$tmp/bench.err" >&2; exit 1; }
    awk -F'"' -v field="$3" '$2 == "name" { name = $4 }
        $2 == field && name ~ /_median$/ { v = $3; gsub(/[:, ]/, "", v); sub(/_median$/, "", name); print name, v }' \
        "$tmp/bench.json"
}
echo "load at the start: $(uptime)"

# Each lookup beside rg (memory map), rg --no-mmap and grep -c -F of the same literal; the ratio is to the
# faster rg, and for the lookups that gather no near words also to grep, the cost of reading and scanning.
# Every query is ASCII, so the literal given to rg and grep is the one lexidor-find looks for.
compare_file() { # <label> <file>
    local label=$1 file=$2
    local cases=("starts xyzq" "starts pro" "contains xyzq" "contains ace" "meaning xyzq" "meaning ace"
        "fold-meaning rezim" "no-suggest xyzq" "letter c")
    local commands=("cat $file")
    for c in "${cases[@]}"; do
        read -r mode text <<<"$c"
        case $mode in
        fold-meaning) commands+=("$find -d $file -n --fold -m meaning $text") ;;
        no-suggest) commands+=("$find -d $file -n --no-suggest -m starts $text") ;;
        *) commands+=("$find -d $file -n -m $mode $text") ;;
        esac
        [ "$mode" = letter ] && continue # ripgrep has no such mode: it stands beside starts xyzq
        commands+=("rg -c -F -i $text $file" "rg --no-mmap -c -F -i $text $file" "grep -c -F $text $file")
    done
    echo
    echo "== Whole process, $label ($(wc -l <"$file") lines, $(stat -c %s "$file") bytes), medians of hyperfine"
    hyperfine --warmup 2 --runs 10 --output pipe -N --ignore-failure --export-csv "$tmp/file.csv" "${commands[@]}" \
        >"$tmp/file.out" 2>&1 || { cat "$tmp/file.out" >&2; exit 1; }
    awk -F, 'NR > 1 { t[NR - 1] = $4 * 1000 }
        END {
            printf "%-22s %8s %8s %8s %7s %8s %7s  %s\n", "case", "ours ms", "rg", "rg -nm", "/rg", "grep -F",
                "/grep", "goal"
            n = split("starts_xyzq starts_pro contains_xyzq contains_ace meaning_xyzq meaning_ace " \
                "--fold_meaning_rezim --no-suggest_xyzq", names, " ")
            split("1.2 1.0 1.2 1.0 1.2 1.0 1.0 -", goals, " ")
            for (i = 1; i <= n; ++i) {
                k = 2 + 4 * (i - 1)
                ours = t[k]; rg = t[k + 1]; nm = t[k + 2]; grep = t[k + 3]
                fast = rg < nm ? rg : nm
                goal = goals[i] == "-" ? "<= 1.5x grep -c -F" : "<= " goals[i] "x the faster rg"
                bad = goals[i] == "-" ? ours / grep > 1.5 : ours / fast > goals[i]
                printf "%-22s %8.1f %8.1f %8.1f %6.2fx %8.1f %6.2fx  %s%s\n", names[i], ours, rg, nm, ours / fast,
                    grep, ours / grep, goal, bad ? "  MISSED" : ""
            }
            letter = t[2 + 4 * n]
            printf "%-22s %8.1f  starts xyzq %.1f ms = %.2fx  goal <= 1.0x%s\n", "letter_c", letter, t[2],
                letter / t[2], (letter > t[2] ? "  MISSED" : "")
            printf "%-22s %8.1f  (the floor: reading the file)\n", "cat", t[1]
        }' "$tmp/file.csv"
}
compare_file "the generated file" "$dict"
compare_file "the real dictionary ($(basename "${source%.*}")) repeated" "$tmp/real-repeated.dat"
compare_file "the same lines shuffled" "$tmp/real-shuffled.dat"
rm -f "$tmp/real-repeated.dat" "$tmp/real-shuffled.dat"

echo
echo "== Whole process, the real dictionary ($(wc -l <"$real") lines), word \"$word\""
sdcv_cmd="sdcv -n -e $word"
command -v sdcv >/dev/null || sdcv_cmd="true"
hyperfine --warmup 3 --runs 30 --output pipe -N --ignore-failure --export-csv "$tmp/real.csv" \
    "$find -d $real $word" "$sdcv_cmd" "$find --version" >"$tmp/real.out" || { cat "$tmp/real.out" >&2; exit 1; }
awk -F, 'NR > 1 { t[NR - 1] = $4 * 1000; cmd[NR - 1] = $1 }
    END {
        for (i = 1; i <= 3; ++i) printf "%9.2f ms median  %s\n", t[i], cmd[i]
        printf "lexidor-find WORD / sdcv -n -e = %.2fx (goal <= 0.5x)\n", t[1] / t[2]
    }' "$tmp/real.csv"

echo
echo "== Peak memory of a one-shot lookup (goal <= 16 MB whatever the file)"
head -c 67108864 /dev/zero | tr '\0' '\n' >"$tmp/blank.dat"
printf 'abd\244x\n' >>"$tmp/blank.dat"
{ printf 'abd\244'; head -c 67108864 /dev/zero | tr '\0' 'y'; printf '\nabd\244x\n'; } >"$tmp/long.dat"
for args in "-d $real $word" "-d $dict -n -m meaning $query" "-d $dict -n -m starts xyzq" "-d $dict --all -j" \
    "-d $tmp/blank.dat -n abd"; do
    kb=$(/usr/bin/time -f %M "$find" $args 2>&1 >/dev/null | tail -1 || true)
    awk -v kb="$kb" -v args="$args" 'BEGIN { printf "%6.1f MB  lexidor-find %s%s\n", kb / 1024, args,
        (kb > 16 * 1024 ? "   OVER THE GOAL" : "") }'
done
# A 64 MiB line needs its 64 MiB; through a pipe it must cost about what it costs from the file.
for from in file pipe; do
    start=$(date +%s%N)
    if [ $from = file ]; then
        kb=$(/usr/bin/time -f %M "$find" -d "$tmp/long.dat" -n abd 2>&1 >/dev/null | tail -1 || true)
    else
        kb=$(cat "$tmp/long.dat" | /usr/bin/time -f %M "$find" -d - -n abd 2>&1 >/dev/null | tail -1 || true)
    fi
    printf "%6.1f MB %7.0f ms  a 64 MiB line from a %s\n" "$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }')" \
        "$(( ($(date +%s%N) - start) / 1000000 ))" $from
done
rm -f "$tmp/blank.dat" "$tmp/long.dat"

echo
echo "== In process: SearchWords on the resident file (the window's search)"
bench_medians "$bin/search_bench" 0.2 real_time |
    awk '{ t[$1] = $2 }
    END {
        pass = t["Memchr/pass"]
        printf "memchr one pass             %9.2f ms\n", pass
        printf "%-26s %10s %12s\n", "case", "fast ms", "fast/memchr"
        n = split("starts contains meaning letter", modes, " ")
        split("common none letter", kinds, " ")
        for (m = 1; m <= n; ++m) for (k = 1; k <= 3; ++k) {
            c = modes[m] "/" kinds[k]
            printf "%-26s %10.2f %11.2fx\n", c, t["SearchWords/" c], t["SearchWords/" c] / pass
        }
    }'

if [ "${FULL:-0}" != 1 ]; then
    echo
    echo "load at the end: $(uptime)"
    exit 0
fi

echo
echo "== In process: $(wc -l <"$dict") lines, $size bytes"
bench_medians "$bin/search_bench" 0.5 real_time |
    awk '{ t[$1] = $2 }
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
    }'

echo
echo "== Whole process, the real dictionary ($(wc -l <"$real") lines), word \"$word\""
sdcv_cmd="sdcv -n -e $word"
command -v sdcv >/dev/null || sdcv_cmd="true"
hyperfine --warmup 3 --runs 30 --output pipe -N --ignore-failure --export-csv "$tmp/real.csv" \
    "$find -d $real $word" \
    "env LC_ALL=C grep -c -F $word $real" \
    "$sdcv_cmd" \
    "$find -d $real -m meaning $word" \
    "env LC_ALL=C grep -c -F -i $word $real" \
    "$find --version" >"$tmp/real.out" || { cat "$tmp/real.out" >&2; exit 1; }
# Medians (column 4 of hyperfine's CSV), which a busy machine disturbs less than means; the processor time
# (user + system) beside them is steadier still when other work shares the machine.
awk -F, 'NR > 1 { t[NR - 1] = $4 * 1000; cpu[NR - 1] = ($5 + $6) * 1000; cmd[NR - 1] = $1 }
    END {
        for (i = 1; i <= 6; ++i) printf "%9.2f ms median %7.2f ms cpu  %s\n", t[i], cpu[i], cmd[i]
        printf "\nlexidor-find WORD / grep -c -F        = %.2fx (goal <= 1.0x)\n", t[1] / t[2]
        printf "lexidor-find WORD / sdcv -n -e        = %.2fx (goal <= 0.5x)\n", t[1] / t[3]
        printf "lexidor-find -m meaning / grep -c -F -i = %.2fx (goal <= 1.0x)\n", t[4] / t[5]
    }' "$tmp/real.csv"

echo
echo "== Batches on the real dictionary, whole process"
# Queries drawn from the dictionary itself, the same ones every run: a headword's first spelling variant (about
# one in six lists more), and words of four letters or more from the meanings.
"$find" -d "$real" --all | cut -f1 | sed 's/,.*//' | shuf --random-source=<(yes) -n 10000 >"$tmp/words.txt"
"$find" -d "$real" --all | cut -f2 | tr -s ' ;,.()' '\n' | awk 'length >= 4' |
    shuf --random-source=<(yes) -n 1000 >"$tmp/meanings.txt"
# Standard input needs a shell; hyperfine takes the shell's own start-up off.
hyperfine --warmup 3 --runs 20 --output pipe --ignore-failure --export-csv "$tmp/batch.csv" \
    "$find -d $real --batch -m word <$tmp/words.txt" \
    "$find -d $real --batch -m meaning <$tmp/meanings.txt" \
    "$find -d $real --batch --fold -m word <$tmp/words.txt" \
    "$find -d $real $word" \
    "$find -d $real -m word $word" >"$tmp/batch.out" || { cat "$tmp/batch.out" >&2; exit 1; }
awk -F, 'NR > 1 { t[NR - 1] = $4 * 1000; cpu[NR - 1] = ($5 + $6) * 1000; cmd[NR - 1] = $1 }
    END {
        for (i = 1; i <= 5; ++i) printf "%9.2f ms median %7.2f ms cpu  %s\n", t[i], cpu[i], cmd[i]
        printf "\n--batch -m word, 10,000 queries   = %.0f ms (goal <= 300 ms)\n", t[1]
        printf "--batch -m meaning, 1,000 queries = %.0f ms (goal <= 1000 ms)\n", t[2]
        printf "-m word / starts, one word        = %.2fx median, %.2fx cpu (goal: as fast, 1.0x)\n", t[5] / t[4],
            cpu[5] / cpu[4]
    }' "$tmp/batch.csv"
printf '%s of the 10,000 words found, %s of the 1,000 meaning queries\n' \
    "$("$find" -d "$real" --batch -c -m word <"$tmp/words.txt" | awk -F'\t' '$2 > 0' | wc -l)" \
    "$("$find" -d "$real" --batch -c -m meaning <"$tmp/meanings.txt" | awk -F'\t' '$2 > 0' | wc -l)"

echo
echo "== Whole process, the large file, query \"$query\""
hyperfine --warmup 3 --runs 15 --output pipe -N --ignore-failure --export-csv "$tmp/hf.csv" \
    "$find -d $dict -n -m meaning $query" \
    "env LC_ALL=C grep -c -F -i $query $dict" \
    "rg -c -F -i $query $dict" \
    "$find -d $dict --all -n" \
    "$find -d $dict --all" \
    "$find -d $dict --all -j" >"$tmp/hf.out" || { cat "$tmp/hf.out" >&2; exit 1; }
awk -F, 'NR > 1 { t[NR - 1] = $4 * 1000; cpu[NR - 1] = ($5 + $6) * 1000; cmd[NR - 1] = $1 }
    END {
        for (i = 1; i <= 6; ++i) printf "%9.1f ms median %7.1f ms cpu  %s\n", t[i], cpu[i], cmd[i]
        printf "\nlexidor-find -n -m meaning / grep -c -F -i = %.2fx (goal <= 0.5x)\n", t[1] / t[2]
        printf "lexidor-find -n -m meaning / rg -c -F -i   = %.2fx (goal <= 0.7x)\n", t[1] / t[3]
        printf "lexidor-find --all -j / --all              = %.2fx (goal <= 1.5x)\n", t[6] / t[5]
    }' "$tmp/hf.csv"

echo
echo "== Peak memory of a one-shot lookup (goal <= 16 MB whatever the file's size)"
for args in "-d $real $word" "-d $real -m meaning $word" "-d $dict -n -m meaning $query" "-d $dict --all -j"; do
    kb=$(/usr/bin/time -f %M "$find" $args 2>&1 >/dev/null | tail -1 || true)
    awk -v kb="$kb" -v args="$args" 'BEGIN { printf "%6.1f MB  lexidor-find %s%s\n", kb / 1024, args,
        (kb > 16 * 1024 ? "   OVER THE GOAL" : "") }'
done

# ---- Forgiving lookups: --fold beside the exact search it is built on, and a lookup that names near words ----
near=abstraktny # one slip from "abstraktní", a word of the bundled sample that the big dictionary is made of
[ -n "${BIN:-}" ] || cmake --build "$build" --target forgiving_bench >/dev/null
echo
echo "== Forgiving lookups, in process"
bench_medians "$bin/forgiving_bench" 0.5 cpu_time |
    awk '{ t[$1] = $2 }
    END {
        split("meaning contains starts", modes, " ")
        for (m = 1; m <= 3; ++m)
            printf "%-9s exact %7.2f ms  folded %7.2f ms  %5.2fx\n", modes[m], t["Exact/" modes[m]],
                t["Folded/" modes[m]], t["Folded/" modes[m]] / t["Exact/" modes[m]]
        printf "FoldText alone            %7.2f ms\n", t["FoldText"]
        printf "NearWords slip %7.2f ms, short %7.2f ms, nothing near %7.2f ms (CPU)\n", t["NearWords/slip"],
            t["NearWords/short"], t["NearWords/nothing"]
    }'
echo
echo "== Forgiving lookups, whole process (CPU time from perf stat when it is there, else wall time)"
hyperfine --warmup 3 --runs 15 --output pipe -N --ignore-failure --export-csv "$tmp/forgiving.csv" \
    "$find -d $dict -n -m meaning $query" \
    "$find -d $dict -n --fold -m meaning $query" \
    "$find -d $dict -n $near" \
    "$find -d $dict -n --no-suggest $near" \
    "$find -d $dict -n -m word $near" >"$tmp/forgiving.out" || { cat "$tmp/forgiving.out" >&2; exit 1; }
awk -F, 'NR > 1 { mean[NR - 1] = $2 * 1000; cmd[NR - 1] = $1 }
    END {
        for (i = 1; i <= 5; ++i) printf "%9.1f ms  %s\n", mean[i], cmd[i]
        printf "\n--fold / exact, meaning = %.2fx (goal <= 1.5x)\n", mean[2] / mean[1]
        printf "lookup with near words  = %.1f ms (goal <= 100 ms), %.1f ms more than without\n", mean[3],
            mean[3] - mean[4]
        printf "-m word with near words = %.1f ms (goal <= 100 ms)\n", mean[5]
    }' "$tmp/forgiving.csv"
if command -v perf >/dev/null && perf stat -e task-clock true 2>/dev/null; then
    for args in "-n -m meaning $query" "-n --fold -m meaning $query" "-n $near" "-n --no-suggest $near"; do
        # shellcheck disable=SC2086 # the arguments are split on purpose
        # (a lookup that finds nothing exits with 1)
        ms=$({ perf stat -x, -r 10 -e task-clock "$find" -d "$dict" $args 2>&1 >/dev/null || true; } |
            awk -F, '/task-clock/ { print $1 }')
        printf "%9.1f ms CPU  lexidor-find %s\n" "$ms" "$args"
    done
fi
echo
echo "load at the end: $(uptime)"
