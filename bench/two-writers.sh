#!/usr/bin/env bash
# Two lexidor-export --force runs to one StarDict set at the same time, again and again: the first with every
# rename and link slowed down from outside (strace's fault injection), the second started a random part of a
# second later, so that it falls into the first one's renames at a different place each time (two runs slowed
# alike would only go in step, the later one last in every file). Then looks at the set each time: whole when every
# file is the same as in one export alone, and told as such by the .ifo (idxfilesize is the .idx's size) and by
# sdcv, which finds a word of it; nothing else is left in the folder.
#   bench/two-writers.sh EXPORT DAT [RUNS] [DELAY_US]
#     EXPORT    the lexidor-export to try
#     DAT       a lexidor.dat: the first writer exports it, the second its first half
#     RUNS      100 unless given; DELAY_US the delay after each rename or link of the first, 200000 (0.2 s)
#   e.g. bench/two-writers.sh build/release/bin/lexidor-export build/release/bin/lexidor.dat
# Prints one line a run that went wrong and the counts at the end.
set -euo pipefail
export=$(realpath "$1")
dat=$(realpath "$2")
runs=${3:-100}
delay=${4:-200000}
command -v strace >/dev/null || { echo "two-writers: strace is missing" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The two dictionaries and the set each makes alone.
cp "$dat" "$tmp/a.dat"
head -c "$(($(stat -c %s "$dat") / 2))" "$dat" | sed '$d' >"$tmp/b.dat"
for which in a b; do
    mkdir "$tmp/ref-$which"
    (cd "$tmp/ref-$which" && "$export" --name x "../$which.dat" out.ifo >/dev/null)
done
# A word that both hold: the first line's headword, up to the first comma or the separator (Windows-1250 0xA4).
word=$(head -n 1 "$dat" | iconv -f WINDOWS-1250 -t UTF-8 | sed 's/¤.*//; s/,.*//')

whole=0 mixed=0 failed=0
for run in $(seq "$runs"); do
    dir=$tmp/run
    rm -rf "$dir"
    mkdir "$dir"
    cp -p "$tmp/ref-a/"* "$dir/" # an old set to replace
    status=0
    (cd "$dir" && strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2,link,linkat \
        -e inject=rename,renameat,renameat2,link,linkat:delay_exit="$delay" \
        "$export" --force --name x "$tmp/a.dat" out.ifo >/dev/null 2>"$tmp/err-a") &
    first=$!
    (sleep "0.$((RANDOM % 10))$((RANDOM % 10))" && cd "$dir" &&
        "$export" --force --name x "$tmp/b.dat" out.ifo >/dev/null 2>"$tmp/err-b") &
    second=$!
    wait "$first" || status=1
    wait "$second" || status=1
    from=""
    for file in out.ifo out.idx out.dict.dz out.syn; do
        if cmp -s "$dir/$file" "$tmp/ref-a/$file"; then
            from+="a"
        elif cmp -s "$dir/$file" "$tmp/ref-b/$file"; then
            from+="b"
        else
            from+="?"
        fi
    done
    idx=$(sed -n 's/^idxfilesize=//p' "$dir/out.ifo")
    size=$(stat -c %s "$dir/out.idx")
    others=$(find "$dir" -mindepth 1 -not -name 'out.ifo' -not -name 'out.idx' -not -name 'out.dict.dz' \
        -not -name 'out.syn' -printf '%f ')
    found=$(sdcv --data-dir "$dir" -n -e "$word" 2>/dev/null | grep -c "^-->$word" || true)
    if [[ $status -ne 0 ]]; then
        failed=$((failed + 1))
        echo "run $run: an export failed: $(cat "$tmp/err-a" "$tmp/err-b")"
    fi
    if [[ $from == aaaa || $from == bbbb ]] && [[ $idx == "$size" ]] && [[ -z $others ]] && [[ $found -ge 1 ]]; then
        whole=$((whole + 1))
    else
        mixed=$((mixed + 1))
        echo "run $run: files from $from (ifo, idx, dict.dz, syn), idxfilesize $idx for an .idx of $size," \
            "sdcv found $found, also left: ${others:-nothing}"
    fi
done
echo "two-writers: $runs runs: $whole whole sets, $mixed not whole, $failed with an export that failed"
