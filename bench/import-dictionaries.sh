#!/usr/bin/env bash
# Imports every dictionary Debian installs for the import's comparisons (dictd under /usr/share/dictd, StarDict
# under /usr/share/stardict/dic) with one build of lexidor-import and prints a table: entries written, seconds
# and peak memory of the import, what lexidor-check finds duplicated, lines that hold an article twice, the
# characters written as "?", and what the summary says the import changed.
#   bench/import-dictionaries.sh [BIN]    BIN holds lexidor-import and lexidor-check (default build/release/bin)
# Run it on a quiet machine (heavy --quiet) for figures that count: the load before and after is printed with the
# table, and only a load below 1.5 makes its seconds count.
set -euo pipefail
bin=$(realpath "${1:-$(dirname "$0")/../build/release/bin}")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

uptime
printf '%-22s %8s %7s %9s %6s %7s %8s  %s\n' dictionary entries seconds "peak KB" dupl doubled '"?"' changes
for source in /usr/share/dictd/*.index /usr/share/stardict/dic/*.ifo; do
    [[ -e $source ]] || continue
    name=$(basename "${source%.*}")
    /usr/bin/time -f '%e %M' -o "$tmp/time" "$bin/lexidor-import" --force "$source" "$tmp/out.dat" >"$tmp/summary"
    read -r seconds peak <"$tmp/time"
    set +e
    duplicates=$("$bin/lexidor-check" "$tmp/out.dat" | grep -c ': duplicate headword')
    set -e
    python3 - "$tmp/out.dat" "$tmp/summary" "$name" "$seconds" "$peak" "$duplicates" <<'PY'
import re, sys
out, summary, name, seconds, peak, duplicates = sys.argv[1:]
lines = open(out, "rb").read().decode("cp1250").split("\r\n")[:-1]
# A line holds an article twice when the start of its meaning comes back later in it.
doubled = 0
for line in lines:
    meaning = line.partition("\u00a4")[2]
    if len(meaning) >= 120 and meaning[:60] in meaning[60:]:
        doubled += 1
text = open(summary, encoding="utf-8", errors="replace").read()
question = sum(int(n) for n in re.findall(r'^  (\d+) x .* -> "\?"', text, re.M))
def count(pattern):
    m = re.search(pattern, text)
    return int(m.group(1)) if m else 0
changes = {
    "first line": count(r"Took (\d+) headword"),
    "keys kept": count(r"Kept (\d+) headword"),
    "variants": count(r"Gave (\d+) index entr"),
    "joined": count(r"Joined (\d+) entr"),
    "left out": count(r"Left out (\d+) index entr"),
    "replaced": count(r"Replaced (\d+) character"),
    "made equal": count(r"^(\d+) headwords? became equal"),
}
changes = ", ".join("%s %d" % (k, v) for k, v in changes.items() if v)
print("%-22s %8d %7s %9s %6s %7d %8d  %s" % (name, len(lines), seconds, peak, duplicates, doubled, question, changes))
PY
done
uptime
