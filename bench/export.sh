#!/usr/bin/env bash
# Measures lexidor-export against its yardsticks, in one run on one load: the StarDict export against dictzip alone
# compressing the same article data, the table export against the import of the dictionary the lexidor.dat came
# from, and the peak memory (maximum resident set) of each; then the StarDict export of the same headwords with
# every meaning three times as long, whose peak memory must stay where it was (it follows the headwords, not the
# meanings). Prints the load average before and after.
#   bench/export.sh BIN SOURCE.index|SOURCE.ifo
#     BIN     a folder with lexidor-import and lexidor-export (a release build: build/release/bin)
#     SOURCE  the dictionary to import first; its lexidor.dat is what is exported
#   e.g. heavy --quiet bench/export.sh build/release/bin /usr/share/dictd/freedict-deu-eng.index
set -euo pipefail
bin=$(realpath "$1")
source=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Runs a command three times and prints the best wall-clock seconds and the peak resident megabytes of that run.
best() { # <label> <command...>
    local label=$1 best_s="" best_mb=""
    shift
    for _ in 1 2 3; do
        /usr/bin/time -f '%e %M' -o "$tmp/time" "$@" >/dev/null 2>"$tmp/err" || { cat "$tmp/err" >&2; exit 1; }
        read -r s kb <"$tmp/time"
        if [[ -z $best_s ]] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then
            best_s=$s best_mb=$((kb / 1024))
        fi
    done
    printf '%-42s %7.2f s %6d MB\n' "$label" "$best_s" "$best_mb"
    echo "$best_s" >"$tmp/$label.s"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$bin/lexidor-import" "$source" "$tmp/in.dat" >/dev/null
echo "input: $(basename "$source") -> lexidor.dat of $(($(stat -c %s "$tmp/in.dat") / 1000000)) MB"

best import "$bin/lexidor-import" --force "$source" "$tmp/again.dat"
best export-tsv "$bin/lexidor-export" --force "$tmp/in.dat" "$tmp/out.tsv"
best export-stardict "$bin/lexidor-export" --force "$tmp/in.dat" "$tmp/out.ifo"
# The same article data, uncompressed, for dictzip alone.
gzip -dc <"$tmp/out.dict.dz" >"$tmp/articles.dict"
best dictzip "dictzip" -k -f "$tmp/articles.dict"

# The same headwords, each meaning three times over (after the first "¤" of a line, in Windows-1250, up to the CR).
LC_ALL=C sed "s/\xa4\([^"$'\r'"]*\)/\xa4\1; \1; \1/" "$tmp/in.dat" >"$tmp/long.dat"
best "export-stardict, meanings x3 ($(($(stat -c %s "$tmp/long.dat") / 1000000)) MB)" \
    "$bin/lexidor-export" --force "$tmp/long.dat" "$tmp/long.ifo"

ratio() { awk -v a="$(cat "$tmp/$1.s")" -v b="$(cat "$tmp/$2.s")" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
echo "StarDict export / dictzip alone: $(ratio export-stardict dictzip)x"
echo "table export / import:           $(ratio export-tsv import)x"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
