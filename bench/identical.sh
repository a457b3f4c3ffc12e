#!/usr/bin/env bash
# Runs two builds of lexidor-find over the same dictionaries, modes, formats and queries and fails on the first
# difference in standard output, standard error or exit status. The dictionaries: the line-rule fixtures written
# here, and any files given (the sample, the real dictionary, the large benchmark file).
# usage: bench/identical.sh OLD_FIND NEW_FIND [DICTIONARY...]
set -euo pipefail
old=$1 new=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Windows-1250 bytes: \244 is the separator, \350 "č".
printf 'ab\244abc\rcab\244x\r\r\350aj\244ab\r' >"$tmp/cr-only.dat"
printf 'ab\244x\n\rabc\244ab\n\rq\244ab\n\r' >"$tmp/lf-cr.dat"
printf 'ab\244x\r\n\r\nqab\244q ab\r\nAB\244ab' >"$tmp/cr-lf.dat"
printf 'ab\244x\r\nab\244\000ab\r\nab\244y\r\n' >"$tmp/nul-inside.dat"
printf 'xab\244ab\r\nab\244\r\n\r\n\n\r' >"$tmp/trailing-empty.dat"
printf 'q\244q\r\nab\244qqab' >"$tmp/no-final-break.dat"
printf 'abab\r\nnothing\r\nab' >"$tmp/no-separator.dat"
{ printf 'a\244b\n'; head -c 3000000 /dev/zero | tr '\0' '\n'; printf 'abd\244ab\n\n'; } >"$tmp/blank-lines.dat"
{ printf 'ab\244'; head -c 3000000 /dev/zero | tr '\0' 'y'; printf 'ab\r\nab\244x'; } >"$tmp/long-line.dat"
files=("$tmp"/*.dat "$@")
runs=0
# Runs both with the arguments given; exits on a difference.
compare() {
    set +e
    "$old" "$@" >"$tmp/old.out" 2>"$tmp/old.err"
    oldStatus=$?
    "$new" "$@" >"$tmp/new.out" 2>"$tmp/new.err"
    newStatus=$?
    set -e
    if ! cmp -s "$tmp/old.out" "$tmp/new.out" || ! cmp -s "$tmp/old.err" "$tmp/new.err" ||
        [[ $oldStatus != "$newStatus" ]]; then
        echo "DIFFERENT: lexidor-find $* (status $oldStatus vs $newStatus)" >&2
        exit 1
    fi
    runs=$((runs + 1))
}
for dict in "${files[@]}"; do
    for format in "" -n -j; do
        compare -d "$dict" --all $format
    done
    for mode in starts contains meaning letter; do
        for query in a ab AB abs ace pro ost xyzq č q; do
            [[ $mode == letter && ${#query} -gt 1 ]] && continue
            for format in "" -n -j -f "-f -n"; do
                [[ $mode == letter && $format == *-f* ]] && continue
                compare -d "$dict" -m "$mode" $format -- "$query"
            done
        done
    done
done
echo "identical: $runs runs over ${#files[@]} dictionaries"
