#!/usr/bin/env bash
# Builds the fuzz preset and runs each fuzzer for SECONDS seconds (default 60): the search (starting from
# tests/fuzz/corpus), the StarDict import (starting from tests/fuzz/import-corpus) and the forms' rules (from
# tests/fuzz/forms-corpus). New interesting inputs are
# kept in build/fuzz/<fuzzer>-corpus; a crashing input is written to build/fuzz/<fuzzer>-artifacts/ and the
# script fails.
#
# The import spends half its time on inputs of up to 1 MiB, each allowed LARGE_TIMEOUT seconds (default 5), from
# large articles and dictionaries made here: a reader whose time grows with the square of its input passes every
# small input but shows up there as a timeout, a finding like a crash. (The readers take well under a second for
# a megabyte, sanitizers included.)
#
#   scripts/fuzz.sh [SECONDS] [search|import|forms ...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz.sh [SECONDS] [search|import|forms ...]" >&2
    exit 2
fi
shift $(($# > 0 ? 1 : 0))
fuzzers=("${@:-search import forms}")
read -r -a fuzzers <<<"${fuzzers[*]}"

declare -A starting_inputs=([search]=tests/fuzz/corpus [import]=tests/fuzz/import-corpus
    [forms]=tests/fuzz/forms-corpus)

cmake --preset fuzz >/dev/null
targets=()
for name in "${fuzzers[@]}"; do
    [ -n "${starting_inputs[$name]:-}" ] || { echo "scripts/fuzz.sh: no fuzzer named $name" >&2; exit 2; }
    targets+=("${name}_fuzzer")
done
cmake --build --preset fuzz --target "${targets[@]}"

# run NAME SECONDS OPTIONS... [EXTRA_CORPUS]
run() {
    local name=$1 time=$2
    shift 2
    echo "== ${name}_fuzzer for ${time} s ($*)"
    mkdir -p "build/fuzz/$name-corpus" "build/fuzz/$name-artifacts"
    "build/fuzz/bin/${name}_fuzzer" \
        -max_total_time="$time" \
        -rss_limit_mb=2048 \
        -print_final_stats=1 \
        -artifact_prefix="build/fuzz/$name-artifacts/" \
        "$@"
}

# Large starting inputs for the import, about 1 MiB each, in the fuzzer's framing (the first byte picks the
# reader): an HTML article (reader 4, type h), a Pango article with its type sequence (reader 3), a dictd index
# with its data (reader 6). Mutations of them give unclosed tags, lone '&' and the like at every size.
make_large_inputs() {
    local dir=build/fuzz/import-large-inputs
    mkdir -p "$dir"
    python3 - "$dir" <<'PY'
import sys, os
d = sys.argv[1]
html = "<p class='x'>word <b>bold</b> &amp; &#x41;&#66; <a href=\"u?a=1&b=2\">link</a><br/>\n<!-- c --></p>"
pango = "<span foreground=\"red\">a &lt; b</span>\n<i>text</i> &quot;q&quot; "
def fill(piece, size=1 << 20):
    return (piece * (size // len(piece) + 1))[:size]
with open(os.path.join(d, "html"), "wb") as f:
    f.write(bytes([4 + 8 * 4]) + fill(html).encode())
with open(os.path.join(d, "pango"), "wb") as f:
    f.write(bytes([3]) + b"tg|ipa\0" + fill(pango).encode())
sys.path.insert(0, "scripts")
import io, dictd
entries, size = [], 0
while size < (1 << 19):
    word = "w%d" % len(entries)
    entries.append((word, "%s <n>\n  meaning of %s\n" % (word, word)))
    size += len(entries[-1][1])
index, data = io.StringIO(), io.BytesIO()
dictd.write(entries, index, data)
with open(os.path.join(d, "dictd"), "wb") as f:
    f.write(bytes([6]) + index.getvalue().encode() + b"|" + data.getvalue())
PY
    echo "$dir"
}

for name in "${fuzzers[@]}"; do
    if [ "$name" != import ] || [ "$seconds" -lt 2 ]; then
        run "$name" "$seconds" -max_len=4096 -timeout=10 "build/fuzz/$name-corpus" "${starting_inputs[$name]}"
        continue
    fi
    run import $((seconds - seconds / 2)) -max_len=4096 -timeout=10 build/fuzz/import-corpus tests/fuzz/import-corpus
    large=$(make_large_inputs)
    run import $((seconds / 2)) -max_len=1048576 -len_control=0 -timeout="${LARGE_TIMEOUT:-5}" \
        build/fuzz/import-corpus "$large"
done
