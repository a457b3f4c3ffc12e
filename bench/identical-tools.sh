#!/usr/bin/env bash
# Runs two builds of lexidor-import, lexidor-export and lexidor-check over the same inputs and fails on the first
# difference in a written file, standard output, standard error or exit status: for a change that moves code
# and must not change what the tools write. The inputs: every StarDict and dictd dictionary installed under
# /usr/share, the dictionaries given, the tables the export writes of them, and small fixtures written here: the
# line-rule slips for the check, tables in each encoding and with each slip for the import.
# usage: bench/identical-tools.sh OLD_BIN NEW_BIN [DICTIONARY.dat...]
#   OLD_BIN, NEW_BIN: folders that hold lexidor-import, lexidor-export and lexidor-check
set -euo pipefail
old=$(realpath "$1") new=$(realpath "$2")
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
runs=0
# Runs a tool of both builds in folders of their own, with the same arguments (file names relative to that folder)
# and compares the output, the messages, the status and every file the run left in the folder.
compare() { # <tool> <args...>
    local tool=$1
    shift
    for side in old new; do
        rm -rf "${tmp:?}/$side" && mkdir "$tmp/$side"
        local bin=$old
        [[ $side == new ]] && bin=$new
        (cd "$tmp/$side" && set +e && "$bin/$tool" "$@" >../"$side".out 2>../"$side".err; echo $? >../"$side".status)
        # Messages name the program by its path: compare them without it.
        sed -i "s@$bin/@BIN/@g" "$tmp/$side.err" "$tmp/$side.out"
    done
    if ! diff -r "$tmp/old" "$tmp/new" >/dev/null || ! cmp -s "$tmp/old.out" "$tmp/new.out" ||
        ! cmp -s "$tmp/old.err" "$tmp/new.err" || ! cmp -s "$tmp/old.status" "$tmp/new.status"; then
        echo "DIFFERENT: $tool $*" >&2
        diff -r "$tmp/old" "$tmp/new" | head -5 >&2 || true
        diff "$tmp/old.err" "$tmp/new.err" | head -5 >&2 || true
        exit 1
    fi
    runs=$((runs + 1))
}

sources=(/usr/share/stardict/dic/*.ifo /usr/share/dictd/*.index)
for source in "${sources[@]}"; do
    [[ -e $source ]] || continue
    compare lexidor-import "$source" out.dat
done
# A broken source: an index that points past its data.
printf 'abc\tA\tZZZZ\n' >"$tmp/broken.index"
printf 'x' >"$tmp/broken.dict"
compare lexidor-import "$tmp/broken.index" out.dat

# Fixtures. Windows-1250 bytes: \244 is the separator, \350 "č"; the rest as bench/identical.sh writes them.
mkdir "$tmp/fixtures"
f=$tmp/fixtures
printf 'ab\244abc\rcab\244x\r\r\350aj\244ab\r' >"$f/cr-only.dat"
printf 'ab\244x\n\rabc\244ab\n\rq\244ab\n\r' >"$f/lf-cr.dat"
printf 'ab\244x\r\n\r\nqab\244q ab\r\nAB\244ab' >"$f/cr-lf.dat"
printf 'ab\244x\r\nab\244\000ab\r\nab\244y\r\n' >"$f/nul-inside.dat"
printf 'xab\244ab\r\nab\244\r\n\r\n\n\r' >"$f/trailing-empty.dat"
printf 'abab\r\nnothing\r\n\244x\r\n ab \244y\r\nab\244z\r\nq\201\230\244w\r\n' >"$f/slips.dat"
printf 'k\303\241va\244k\303\241va\r\n' >"$f/utf8.dat"
: >"$f/empty.dat"
printf '\357\273\277ab\tn\\ta\\nb\r\nc\303\241\t\tx\nno tab\n\tempty\nM\304\201ori\tq\n' >"$f/utf8.tsv"
printf '\350aj\244n\341poj\r\n k\341va \244x\r\nbez\r\n' >"$f/cp1250.txt"
for fixture in "$f"/*.dat; do
    compare lexidor-check "$fixture"
    compare lexidor-check -j "$fixture"
    compare lexidor-export "$fixture" out.ifo
    compare lexidor-export "$fixture" out.index
done
for table in "$f"/*.tsv "$f"/*.txt; do
    compare lexidor-import "$table" out.dat
done

for dict in "$@"; do
    dict=$(realpath "$dict")
    for out in out.ifo out.index out.tsv; do
        compare lexidor-export "$dict" "$out"
        compare lexidor-export --name "A title" --url "http://example.org/" "$dict" "$out"
    done
    "$new/lexidor-export" "$dict" "$tmp/table.tsv" >/dev/null
    compare lexidor-import "$tmp/table.tsv" out.dat
    rm -f "$tmp/table.tsv"
    compare lexidor-check "$dict"
    compare lexidor-check -j "$dict"
done
echo "identical: $runs runs of import, export and check"
