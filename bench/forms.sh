#!/usr/bin/env bash
# Measures the Czech inflected forms of lexidor-find and lexidor-export on the shipped dictionary and prints each
# figure with its goal:
#   1. the share of Hunspell's own forms (unmunch) whose headword -m word prints first: as typed, without
#      accents, in capitals, and for headwords taken out of cs_CZ.dic (bench/forms_share.py; no timing);
#   2. an inflected lookup (-m word abstrakcemi) against hunspell -d cs_CZ -s on the same word, whole process,
#      and its peak memory; goal: at most 0.4x the time and 40 MB;
#   3. a direct lookup (-m word abstrakce) against the same lookup of BEFORE's lexidor-find, a build without
#      forms: time and memory stay as they were;
#   4. the export with and without --forms: the .syn's size and sdcv's time to start and answer.
# The load average is printed first and last: the timings only count from a quiet machine (below 1.5).
# usage: bench/forms.sh [BIN_DIR]     (default build/release/bin: lexidor-find, lexidor-export, lexidor.dat)
#   BEFORE=DIR   a lexidor-find without forms for section 3, e.g. one built from the commit before them:
#                git worktree add /tmp/before 446d7b7 && cmake -S /tmp/before -B /tmp/before/b -G Ninja \
#                -DCMAKE_BUILD_TYPE=Release -DLEXIDOR_BUILD_UI=OFF -DBUILD_TESTING=OFF -DLEXIDOR_BUILD_BENCH=OFF \
#                && cmake --build /tmp/before/b --target lexidor-find   (then BEFORE=/tmp/before/b/bin)
#   SKIP_SHARE=1 leaves section 1 out (it takes a few minutes).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/release/bin}")
dict=$bin/lexidor.dat
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for tool in hyperfine hunspell unmunch sdcv; do
    command -v "$tool" >/dev/null || {
        echo "bench/forms.sh: $tool is missing; run scripts/setup.sh" >&2
        exit 1
    }
done
echo "load: $(uptime)"
rss() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }

if [ -z "${SKIP_SHARE:-}" ]; then
    echo
    echo "== 1. forms that print their headword first (goals: 97% as typed and in capitals, 90% without"
    echo "   accents, 60% for headwords cs_CZ.dic lacks)"
    python3 bench/forms_share.py "$bin"
fi

echo
echo "== 2. an inflected lookup against hunspell -s (goal: at most 0.4x, 40 MB)"
echo abstrakcemi >"$tmp/word.txt"
hyperfine -N --warmup 5 --runs 50 --export-json "$tmp/inflected.json" \
    "$bin/lexidor-find -d $dict -m word abstrakcemi" "hunspell -d cs_CZ -s -i UTF-8 $tmp/word.txt" >/dev/null
python3 - "$tmp/inflected.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
ours, hunspell = r[0]["mean"], r[1]["mean"]
print(f"lexidor-find -m word abstrakcemi: {ours * 1000:.1f} ms; hunspell -d cs_CZ -s: {hunspell * 1000:.1f} ms; "
      f"ratio {ours / hunspell:.2f} (goal <= 0.4)")
PY
echo "peak memory: lexidor-find -m word abstrakcemi $(rss "$bin/lexidor-find" -d "$dict" -m word abstrakcemi) KB," \
    "hunspell -s $(rss hunspell -d cs_CZ -s -i UTF-8 "$tmp/word.txt") KB (goal <= 40 MB)"

echo
echo "== 3. a direct lookup, with forms and without"
if [ -n "${BEFORE:-}" ]; then
    hyperfine -N --warmup 5 --runs 100 --export-json "$tmp/direct.json" \
        "$bin/lexidor-find -d $dict -m word abstrakce" "$BEFORE/lexidor-find -d $dict -m word abstrakce" >/dev/null
    python3 - "$tmp/direct.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(f"lexidor-find -m word abstrakce: {r[0]['mean'] * 1000:.2f} ms now, {r[1]['mean'] * 1000:.2f} ms before")
PY
    echo "peak memory: $(rss "$bin/lexidor-find" -d "$dict" -m word abstrakce) KB now," \
        "$(rss "$BEFORE/lexidor-find" -d "$dict" -m word abstrakce) KB before"
else
    echo "(BEFORE not set: only this build)"
    hyperfine -N --warmup 5 --runs 100 "$bin/lexidor-find -d $dict -m word abstrakce" | grep -E 'Time|Range'
    echo "peak memory: $(rss "$bin/lexidor-find" -d "$dict" -m word abstrakce) KB"
fi
# A direct lookup reads no Hunspell file: strace shows none opened.
if command -v strace >/dev/null; then
    opened=$(strace -f -e trace=openat "$bin/lexidor-find" -d "$dict" -m word abstrakce 2>&1 >/dev/null |
        grep -c 'cs_CZ' || true)
    echo "Hunspell files opened by the direct lookup: $opened"
fi

echo
echo "== 4. the StarDict export with --forms and without"
mkdir -p "$tmp/plain" "$tmp/forms"
"$bin/lexidor-export" "$dict" "$tmp/plain/cizi.ifo" >/dev/null
echo "export --forms: $( { /usr/bin/time -f '%e s, %M KB' "$bin/lexidor-export" --forms "$dict" "$tmp/forms/cizi.ifo" \
    >/dev/null; } 2>&1 | tail -n 1)"
echo ".syn: $(stat -c %s "$tmp/plain/cizi.syn") bytes without --forms, $(stat -c %s "$tmp/forms/cizi.syn") bytes with"
export HOME=$tmp XDG_CACHE_HOME=$tmp # sdcv's cache of the index goes here, not to the user's
hyperfine -N --warmup 3 --runs 30 --export-json "$tmp/sdcv.json" \
    "sdcv -n -e --data-dir $tmp/plain abstrakce" "sdcv -n -e --data-dir $tmp/forms abstrakce" >/dev/null
python3 - "$tmp/sdcv.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(f"sdcv -n -e abstrakce: {r[0]['mean'] * 1000:.1f} ms without the forms, {r[1]['mean'] * 1000:.1f} ms with")
PY
echo
echo "load: $(uptime)"
