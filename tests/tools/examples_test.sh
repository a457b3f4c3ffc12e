#!/usr/bin/env bash
# Every example of lexidor-find's --help, its manual page and the README runs on the dictionary the build ships
# and finds what it says: each command is paired below with a pattern its output must hold (an example missing
# from the table fails, so a new one needs its pair), and each "$ command" of the README with the lines shown
# after it. The README's lexidor-check report runs on a file made to match it.
# usage: examples_test.sh BIN_DIR README [MANPAGE.1.gz]
set -uo pipefail
bin=$1 readme=$2 manpage=${3:-}
dict=$bin/lexidor.dat
if [ "$(wc -l <"$dict")" -lt 18000 ]; then
    echo "SKIP: $dict is not the imported stardict-czech dictionary the examples are written for"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
export PATH="$bin:$PATH" LC_ALL=C.UTF-8
# The files the examples name: another dictionary, the same in UTF-8, a list of words and one of queries.
cp "$dict" slovnik.dat
iconv -f CP1250 -t UTF-8 "$dict" >slovnik.txt
printf 'abusus\nfilozofie\nxyzzy\n' >words.txt
printf 'věda o\nlék\n' >queries.txt
printf 'a¤b\r\nabak¤počítadlo\r\nbez oddělovače\r\nb¤c\r\nd¤e\r\nf¤g\r\nabak¤jiný\r\nh¤i\r\nj¤k\r\n' |
    iconv -f UTF-8 -t CP1250 >muj.dat

# What each example's output must hold (grep -E on standard output, or on the file it writes with "> FILE").
declare -A expect=(
    ['lexidor-find abs']=$'^absces\t'
    ['lexidor-find -m contains logie']=$'^aerologie\t'
    ['lexidor-find -m meaning "věda o"']=$'\tvěda o '
    ['lexidor-find -m letter c']=$'^čabraka\t'
    ['lexidor-find -m letter č']=$'^cache\t'
    ['lexidor-find -m word abusus']=$'^abúzus, abusus\t'
    ['lexidor-find -m word ABúZUS']=$'^abúzus, abusus\t'
    ['lexidor-find -f -m word abuzus']=$'^abúzus, abusus\t'
    ['lexidor-find -f rezie']=$'^režie\t'
    ['lexidor-find -f KYC']=$'^kýč\t'
    ['lexidor-find -f -m meaning rezim']='režim'
    ['lexidor-find -c -m meaning lék']='^[1-9][0-9]*$'
    ['lexidor-find -j -d slovnik.dat ab']='^\{"line":[0-9]+,"word":"ab'
    ['lexidor-find -j abs']='"word":"absces"'
    ['lexidor-find -n -m word -- -ismus']='^[1-9][0-9]*$'
    ['lexidor-find --all -n']='^18259$'
    ['lexidor-find --batch -m word < words.txt']=$'^abusus\tabúzus, abusus\t'
    ['lexidor-find --batch -m word < words.txt > found.tsv']=$'^filozofie\tfilozofie'
    ['lexidor-find --batch -c -m meaning < queries.txt']=$'^lék\t[1-9]'
    ['lexidor-find --batch -c -f -m meaning < queries.txt']=$'^věda o\t[1-9]'
    ['lexidor-find --batch --missing -m word < words.txt']='^xyzzy$'
    ['iconv -f UTF-8 -t CP1250 slovnik.txt | lexidor-find -d - abs']=$'^absces\t'
)

failures=0 runs=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs one example as a shell runs it; checks its status and output against the table.
check_example() { # <where> <command>
    local where=$1 command=$2 status out pattern
    if [ -z "${expect[$command]+set}" ]; then
        fail "$where: the example \"$command\" has no expected output in $0"
        return
    fi
    pattern=${expect[$command]}
    out=$(bash -c "$command" 2>"$work/err")
    status=$?
    if [[ $command =~ \>\ *([^ ]+)$ ]]; then
        out=$(cat "${BASH_REMATCH[1]}")
    fi
    runs=$((runs + 1))
    if [ "$status" != 0 ]; then
        fail "$where: \"$command\" exits $status: $(head -c 300 "$work/err")"
    elif ! grep -qE -- "$pattern" <<<"$out"; then
        fail "$where: \"$command\" prints nothing that matches /$pattern/: $(head -c 300 <<<"$out")"
    fi
}

# The help: the lines of its examples, command then two or more blanks and what it finds.
while IFS= read -r line; do
    check_example "--help" "$(sed -E 's/^  (.*[^ ]) {2,}.*$/\1/' <<<"$line")"
done < <(lexidor-find --help | grep -E '^  (lexidor-find|iconv) .* {2,}')

# The manual page, made from the help by help2man: each example a tagged paragraph, ".TP", the command the next
# line, in roff's escapes.
if [ -n "$manpage" ] && [ -f "$manpage" ]; then
    man_examples=$(zcat "$manpage" | grep -A1 -E '^\.TP' | grep -E '^lexidor\\-find ' |
        sed -E 's/\\-/-/g; s/\\\(dq/"/g; s/\\&//g; s/\\e/\\/g')
    [ -n "$man_examples" ] || fail "no examples found in $manpage"
    while IFS= read -r command; do
        [ -n "$command" ] && check_example "manual page" "$command"
    done <<<"$man_examples"
fi

# The README: the commands of its shell blocks (not the synopsis), "$ command" transcripts, and the commands
# written inline in its text.
in_block=0 transcript="" shown=""
finish_transcript() {
    [ -n "$transcript" ] || return
    local got
    got=$(cd "$work" && bash -c "${transcript}" 2>&1)
    runs=$((runs + 1))
    [ "$got" = "$shown" ] || fail "README: \"\$ $transcript\" prints
$got
where the README shows
$shown"
    transcript="" shown=""
}
while IFS= read -r line; do
    if [[ $line =~ ^\ *\`\`\` ]]; then
        finish_transcript
        in_block=$((1 - in_block))
        continue
    fi
    [ "$in_block" = 1 ] || continue
    if [[ $line =~ ^\ *\$\ (lexidor-(find|check)\ .*[^ ])\ *(#.*)?$ ]]; then
        finish_transcript
        transcript=$(sed -E 's/ +#.*$//' <<<"${BASH_REMATCH[1]}")
        continue
    fi
    if [ -n "$transcript" ]; then
        if [ -z "$(tr -d ' ' <<<"$line")" ]; then
            finish_transcript
        else
            shown+="${shown:+$'\n'}$(sed -E 's/^ +//' <<<"$line")"
        fi
        continue
    fi
    if [[ $line =~ ^\ *((iconv .*\| *)?lexidor-find\ [^\[]*)$ ]]; then
        check_example "README" "$(sed -E 's/ +#.*$//; s/^ +//; s/ +$//' <<<"${BASH_REMATCH[1]}")"
    fi
done <"$readme"
finish_transcript
while IFS= read -r command; do
    check_example "README text" "$command"
done < <(grep -oE '`lexidor-find [^`]*`' "$readme" | tr -d '`' | sort -u)

echo "$runs examples run, $failures failed"
[ "$failures" = 0 ] && [ "$runs" -gt 20 ]
