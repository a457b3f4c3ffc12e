#!/usr/bin/env bash
# The peak memory (maximum resident set) and wall-clock seconds of the tools on inputs whose cost must follow the
# work, not what the input inflates to or how many empty lines it has, for one or more builds side by side:
#   - a dictzip of 1 GiB whose one entry lies at the end (dictzip's own output, 1.4 MB), imported;
#   - lexidor-check on 10 MB of CR, of "¤" LF and of "¤" CR;
#   - the table import of 50 MB of LF and of 25 million lines of a tab alone;
#   - the export of one line of 100 MB to each format;
#   - the import of each installed FreeDict dictionary and GCIDE (each of three runs, the best).
# Seconds count only on a quiet machine: the load average is printed before and after.
#   bench/floods.sh BIN...    each BIN a folder with lexidor-import, lexidor-export and lexidor-check
#   e.g. bench/floods.sh /tmp/old/bin build/release/bin
set -euo pipefail
bins=()
for bin in "$@"; do
    bins+=("$(realpath "$bin")")
done
[[ ${#bins[@]} -gt 0 ]] || { echo "usage: bench/floods.sh BIN..." >&2; exit 2; }
command -v dictzip >/dev/null || { echo "bench/floods.sh: dictzip is missing (Debian: dictzip)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The inputs, written once.
python3 - "$tmp" <<'PY'
import sys
tmp = sys.argv[1]
digits = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/'
def b64(n):
    s = ''
    while True:
        s = digits[n % 64] + s
        n //= 64
        if n == 0:
            return s
article = b'slovo\n   vyznam slova\n'
with open(tmp + '/bomb.dict', 'wb') as f:
    block = b'z' * (1 << 20)
    for _ in range(1024):
        f.write(block)
    f.write(article)
with open(tmp + '/bomb.index', 'w') as f:
    f.write('slovo\t%s\t%s\n' % (b64(1 << 30), b64(len(article))))
def repeat(name, piece, size):
    with open(tmp + '/' + name, 'wb') as f:
        f.write(piece * (size // len(piece)))
repeat('cr.dat', b'\r', 10_000_000)
repeat('separator-lf.dat', b'\xa4\n', 10_000_000)
repeat('separator-cr.dat', b'\xa4\r', 10_000_000)
repeat('lf.tsv', b'\n', 50_000_000)
repeat('tab.tsv', b'\t\n', 50_000_000)
with open(tmp + '/line.dat', 'wb') as f:
    f.write(b'slovo\xa4' + b'a' * 100_000_000 + b'\r\n')
PY
dictzip "$tmp/bomb.dict"

# One case for every build: the best of runs runs, as "seconds MB" per build.
measure() { # <label> <runs> <tool> <args...>
    local label=$1 runs=$2 tool=$3
    shift 3
    printf '%-36s' "$label"
    for bin in "${bins[@]}"; do
        local best_s="" best_mb=""
        for ((i = 0; i < runs; ++i)); do
            rm -rf "$tmp/out" && mkdir "$tmp/out"
            /usr/bin/time -f '%e %M' -o "$tmp/time" "$bin/$tool" "$@" >/dev/null 2>&1 || true
            read -r s kb < <(tail -n 1 "$tmp/time")
            if [[ -z $best_s ]] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then
                best_s=$s best_mb=$((kb / 1024))
            fi
        done
        printf ' %7.2f s %6d MB' "$best_s" "$best_mb"
    done
    printf '\n'
}

uptime
printf '%-36s' case
for bin in "${bins[@]}"; do
    printf ' %18s' "$(basename "$(dirname "$bin")")/$(basename "$bin")"
done
printf '\n'
measure "import: 1 GiB dictzip, entry at end" 1 lexidor-import "$tmp/bomb.index" "$tmp/out/x.dat"
measure "check: 10 MB of CR" 1 lexidor-check "$tmp/cr.dat"
measure "check: 10 MB of separator LF" 1 lexidor-check "$tmp/separator-lf.dat"
measure "check: 10 MB of separator CR" 1 lexidor-check "$tmp/separator-cr.dat"
measure "import: 50 MB of LF as a table" 1 lexidor-import "$tmp/lf.tsv" "$tmp/out/x.dat"
measure "import: 25 M lines of a tab" 1 lexidor-import "$tmp/tab.tsv" "$tmp/out/x.dat"
for format in ifo index tsv; do
    measure "export: a 100 MB line as .$format" 1 lexidor-export "$tmp/line.dat" "$tmp/out/x.$format"
done
for source in /usr/share/dictd/freedict-*.index /usr/share/dictd/gcide.index; do
    [[ -e $source ]] || continue
    measure "import: $(basename "${source%.index}")" 3 lexidor-import "$source" "$tmp/out/x.dat"
done
uptime
