#!/usr/bin/env bash
# Runs two builds of lexidor-import, lexidor-export and lexidor-check over the same inputs and fails on the first
# difference in a written file, standard output, standard error or exit status: for a change that moves code
# and must not change what the tools write. The inputs: every StarDict and dictd dictionary installed under
# /usr/share (or those given with --import), the dictionaries given, and the tables the export writes of them.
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
