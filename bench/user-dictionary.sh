#!/usr/bin/env bash
# Measures lexidor-check and lexidor-export:
#   1. lexidor-check on the generated 1,000,000-line dictionary against a lexidor-find lookup on it: as generated
#      (the sample's words repeated, so nearly every line is a duplicate headword and the report has a million
#      lines) and with every word made unique (a clean file, the usual case); time, then peak memory;
#   2. lexidor-export of the real dictionary (imported from stardict-czech beside the programs) to each format.
# usage: bench/user-dictionary.sh [BUILD]   (a release build with the tools and the big dictionary; default
#                                           build/release, made here when missing)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
[ -f "$build/CMakeCache.txt" ] ||
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEXIDOR_BUILD_UI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target lexidor-check lexidor-find lexidor-export big_dictionary lexidor_dictionary >/dev/null
big=$build/bench/lexidor-big.dat
real=$build/bin/lexidor.dat
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The same lines with the line number added to each word: no duplicates left.
LC_ALL=C awk 'BEGIN { FS = OFS = "\244" } { sub(/\r$/, ""); $1 = $1 NR; printf "%s\r\n", $0 }' "$big" >"$tmp/unique.dat"
"$build/bin/lexidor-check" "$tmp/unique.dat" | tail -n 1
"$build/bin/lexidor-check" "$big" | tail -n 1 || true

echo
echo "== lexidor-check against a lookup, $(wc -l <"$big") lines"
hyperfine --warmup 2 --runs 10 -N --ignore-failure --export-csv "$tmp/check.csv" \
    "$build/bin/lexidor-find -d $tmp/unique.dat -n -m meaning ost" \
    "$build/bin/lexidor-check $tmp/unique.dat" \
    "$build/bin/lexidor-find -d $big -n -m meaning ost" \
    "$build/bin/lexidor-check $big" >/dev/null
awk -F, 'NR > 1 { t[NR - 1] = $2 * 1000 } END {
    printf "clean file:      lookup %7.1f ms, check %7.1f ms, %.2fx\n", t[1], t[2], t[2] / t[1]
    printf "as generated:    lookup %7.1f ms, check %7.1f ms, %.2fx (a million lines of report)\n", t[3], t[4], t[4] / t[3]
}' "$tmp/check.csv"
# Peak memory (/usr/bin/time's maximum resident set), the lookup's and the check's.
for file in "$tmp/unique.dat" "$big"; do
    find_kb=$(/usr/bin/time -f %M "$build/bin/lexidor-find" -d "$file" -n -m meaning ost 2>&1 >/dev/null | tail -1)
    check_kb=$(/usr/bin/time -f %M "$build/bin/lexidor-check" "$file" 2>&1 >/dev/null | tail -1 || true) # 1: problems
    printf "peak memory:     lookup %6d KB, check %6d KB (%s)\n" "$find_kb" "$check_kb" "${file##*/}"
done

echo
echo "== lexidor-export of $real ($(wc -l <"$real") lines)"
hyperfine --warmup 2 --runs 10 -N --export-csv "$tmp/export.csv" \
    "$build/bin/lexidor-export --force $real $tmp/s/cizi.ifo" \
    "$build/bin/lexidor-export --force $real $tmp/d/cizi.index" \
    "$build/bin/lexidor-export --force $real $tmp/t/cizi.tsv" --setup "mkdir -p $tmp/s $tmp/d $tmp/t" >/dev/null
awk -F, 'BEGIN { split(".ifo .index .tsv", name, " ") } NR > 1 { printf "%-7s %7.1f ms\n", name[NR - 1], $2 * 1000 }' \
    "$tmp/export.csv"
