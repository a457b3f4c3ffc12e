#!/usr/bin/env bash
# The tools' bash completion as installed: `cmake --install` puts it where bash-completion finds it by the command's
# name, it loads in bash, and it offers every option that --help lists, the mode names after -m and files after -d.
#   completion_test.sh BUILD_DIR BASH_COMPLETION_SCRIPT LEXIDOR_FIND LEXIDOR_IMPORT LEXIDOR_CHECK LEXIDOR_EXPORT
set -euo pipefail
build=$1 main=$2
shift 2
programs=("$@")
if [ ! -f "$main" ]; then
    echo "bash-completion is not installed (scripts/setup.sh installs it)" >&2
    exit 1
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --component bash-completion >/dev/null

# Every option that the Options section of a program's --help names, one a line (the help read in English,
# whatever the locale the test runs in).
options() {
    LC_ALL=C.UTF-8 LANGUAGE='' "$1" --help | awk '/^Options:/ { on = 1; next } on && /^$/ { exit } on' |
        grep -oE '(^|[ ,])--?[a-z][a-z-]*' | sed 's/^[ ,]//' | sort -u
}

# In a fresh bash with bash-completion loaded: the completion of the words given, one candidate a line. The last
# word is the one being completed.
complete_words() {
    XDG_DATA_DIRS="$prefix/share" bash --norc --noprofile -c '
        source "$1"
        shift
        __load_completion "$1" || { echo "no completion found for $1" >&2; exit 1; }
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        function=$(complete -p "$1" | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
        "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$main" "$@"
}

failures=0
expect() { # <what> <expected lines> <actual lines>
    if [ "$2" = "$3" ]; then
        echo "ok: $1"
    else
        printf 'FAIL: %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3" >&2
        failures=$((failures + 1))
    fi
}

for program in "${programs[@]}"; do
    name=$(basename "$program")
    expect "$name offers every option of its --help" "$(options "$program")" \
        "$(complete_words "$name" - | sort -u)"
done
expect "lexidor-find offers the modes after -m" "$(printf '%s\n' starts contains meaning letter word)" \
    "$(complete_words lexidor-find -m '')"
expect "lexidor-find completes a mode's name after --mode=" "word" "$(complete_words lexidor-find --mode=w)"
mkdir "$prefix/dicts"
touch "$prefix/dicts/czech.dat" "$prefix/dicts/czech.ifo" "$prefix/dicts/czech.txt"
expect "lexidor-find offers files after -d" \
    "$(printf '%s\n' "$prefix/dicts/czech.dat" "$prefix/dicts/czech.ifo" "$prefix/dicts/czech.txt")" \
    "$(complete_words lexidor-find -d "$prefix/dicts/cz" | sort)"
expect "lexidor-import offers a .ifo, .index, .tsv or .txt first" \
    "$(printf '%s\n' "$prefix/dicts/czech.ifo" "$prefix/dicts/czech.txt")" \
    "$(complete_words lexidor-import "$prefix/dicts/cz" | sort)"
expect "lexidor-check offers a .dat to check" "$prefix/dicts/czech.dat" \
    "$(complete_words lexidor-check -j "$prefix/dicts/cz")"
expect "lexidor-check offers no second file" "" \
    "$(complete_words lexidor-check "$prefix/dicts/czech.dat" "$prefix/dicts/cz")"
expect "lexidor-export offers a .dat as IN, also after --name and its value" "$prefix/dicts/czech.dat" \
    "$(complete_words lexidor-export --name Slovník "$prefix/dicts/cz")"
expect "lexidor-export offers any file as OUT" \
    "$(printf '%s\n' "$prefix/dicts/czech.dat" "$prefix/dicts/czech.ifo" "$prefix/dicts/czech.txt")" \
    "$(complete_words lexidor-export -f "$prefix/dicts/czech.dat" "$prefix/dicts/cz" | sort)"
expect "lexidor-export offers nothing for the free text of --url" "" "$(complete_words lexidor-export --url '')"
exit $((failures > 0))
