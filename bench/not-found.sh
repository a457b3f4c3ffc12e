#!/usr/bin/env bash
# Measures the lookups that find nothing, whole process, against the same lookups of another build and beside
# ripgrep and grep -F: in the modes that try Czech forms (starts, contains, word) such a lookup reads Hunspell's
# rules and gathers the forms' candidates, which must cost little beside the search itself (--no-suggest, which
# tries no forms, is the floor). Then a lookup that finds its word, a form's lookup and peak memory.
#   1. the shipped dictionary (1.2 MB, read once more after the rules when nothing is found);
#   2. the generated file of 1,000,000 lines (66 MB, over 8 MiB: the candidates gathered in its one pass).
# The load average is printed first and last: the timings only count from a quiet machine (below 1.5).
# usage: bench/not-found.sh [BIN_DIR]    (default build/release/bin: lexidor-find, make_big_dictionary, lexidor.dat)
#   BEFORE=DIR  another build's lexidor-find beside this one's, e.g. /work/baseline/bin
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/release/bin}")
find=$bin/lexidor-find
before=${BEFORE:+$(realpath "$BEFORE")/lexidor-find}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for tool in hyperfine rg; do
    command -v "$tool" >/dev/null || {
        echo "bench/not-found.sh: $tool is missing; run scripts/setup.sh" >&2
        exit 1
    }
done
"$bin/make_big_dictionary" "$tmp/big.dat" "$bin/lexidor.dat" >/dev/null
echo "load at the start: $(uptime)"

# Each case of this build, of BEFORE's when given, and for the searches of a literal rg and grep -F.
measure() { # <label> <dictionary>
    local label=$1 dict=$2
    local cases=("-m starts xyzq" "-m contains xyzq" "-m word xyzq" "--no-suggest -m starts xyzq"
        "-m word abstrakcemi" "-m starts režimech" "-m word abstrakce")
    local commands=()
    for c in "${cases[@]}"; do
        commands+=("$find -d $dict -n $c")
        [ -n "$before" ] && commands+=("$before -d $dict -n $c")
    done
    commands+=("rg -c -F -i xyzq $dict" "grep -c -F xyzq $dict")
    echo
    echo "== $label ($(wc -l <"$dict") lines), medians of hyperfine in ms: this build${before:+, BEFORE}"
    hyperfine --warmup 3 --runs 20 --output pipe -N --ignore-failure --export-csv "$tmp/runs.csv" "${commands[@]}" \
        >"$tmp/runs.out" 2>&1 || { cat "$tmp/runs.out" >&2; exit 1; }
    awk -F, -v pair="${before:+1}" 'NR > 1 { name[NR - 1] = $1; t[NR - 1] = $4 * 1000; n = NR - 1 }
        END {
            step = pair ? 2 : 1
            for (i = 1; i + 1 < n; i += step) {
                c = name[i]; sub(/^[^ ]+ -d [^ ]+ -n /, "", c)
                if (pair) printf "%-30s %8.2f %8.2f\n", c, t[i], t[i + 1]
                else printf "%-30s %8.2f\n", c, t[i]
            }
            printf "%-30s %8.2f\n%-30s %8.2f\n", "rg -c -F -i xyzq", t[n - 1], "grep -c -F xyzq", t[n]
        }' "$tmp/runs.csv"
    echo "peak memory (max RSS):"
    for c in "-m starts xyzq" "-m word abstrakcemi"; do
        for program in "$find" ${before:+"$before"}; do
            # shellcheck disable=SC2086 # the case is several arguments
            kb=$(/usr/bin/time -f %M "$program" -d "$dict" -n $c 2>&1 >/dev/null | tail -1 || true)
            printf "%6.1f MB  %s %s\n" "$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }')" "$program" "$c"
        done
    done
}
measure "the shipped dictionary" "$bin/lexidor.dat"
measure "the generated file" "$tmp/big.dat"
echo
echo "load at the end: $(uptime)"
