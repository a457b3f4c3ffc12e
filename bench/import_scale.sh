#!/usr/bin/env bash
# Measures lexidor-import at two sizes of one dictionary, to show that its time and memory grow no faster than
# the input: a dictd dictionary made from make_big_dictionary's lines (UTF-8, one entry a line), imported from a
# plain .dict and from a gzip .dict.dz, each size four times the one before.
#   bench/import_scale.sh [LINES]     (the smaller size, default 500000; the larger is four times that)
#   IMPORT=/other/lexidor-import bench/import_scale.sh   the same for another build of the program
# Builds a release tree in build/bench; the dictionaries live in a temporary folder and are removed.
set -euo pipefail
cd "$(dirname "$0")/.."

lines=${1:-500000}
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEXIDOR_BUILD_UI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target lexidor-import make_big_dictionary lexidor_dictionary >/dev/null
import=${IMPORT:-$build/bin/lexidor-import} # IMPORT=path measures another build, e.g. an older one
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# lexidor.dat lines (Windows-1250 "word¤meaning") -> NAME.index and NAME.dict, articles "word\nmeaning\n".
to_dictd() {
    python3 - "$1" "$2" <<'PY'
import sys
sys.path.insert(0, "scripts")
import dictd
source, name = sys.argv[1], sys.argv[2]
def entries():
    yield "00-database-utf8", "00-database-utf8\n"
    with open(source, "rb") as lines:
        for line in lines:
            word, _, meaning = line.rstrip(b"\r\n").decode("cp1250").partition("\u00a4")
            if word and "\t" not in word:
                yield word, "%s\n%s\n" % (word, meaning)
with open(name + ".index", "w", encoding="utf-8") as index, open(name + ".dict", "wb") as data:
    dictd.write(entries(), index, data)
PY
}

printf '%-10s %-8s %12s %10s %10s %12s\n' lines data "bytes" seconds "peak KB" "MB/s"
for n in "$lines" $((lines * 4)); do
    "$build/bin/make_big_dictionary" "$tmp/big.dat" "$build/bin/lexidor.dat" "$n" $((n * 66)) >/dev/null
    to_dictd "$tmp/big.dat" "$tmp/d$n"
    rm "$tmp/big.dat"
    # The uncompressed bytes of the index and the data, for both kinds.
    bytes=$(($(stat -c %s "$tmp/d$n.index") + $(stat -c %s "$tmp/d$n.dict")))
    for kind in plain gzip; do
        if [ $kind = gzip ]; then
            gzip -1 "$tmp/d$n.dict" # a plain gzip stream, no chunk table
            mv "$tmp/d$n.dict.gz" "$tmp/d$n.dict.dz"
        fi
        /usr/bin/time -f '%e %M' -o "$tmp/time" "$import" "$tmp/d$n.index" "$tmp/out.dat" >/dev/null
        read -r seconds kb <"$tmp/time"
        rm "$tmp/out.dat"
        printf '%-10s %-8s %12s %10s %10s %12s\n' "$n" "$kind" "$bytes" "$seconds" "$kb" \
            "$(awk -v b="$bytes" -v s="$seconds" 'BEGIN { printf "%.1f", (s > 0 ? b / 1e6 / s : 0) }')"
    done
    rm -f "$tmp/d$n".*
done
