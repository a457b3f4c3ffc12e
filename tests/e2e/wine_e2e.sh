#!/usr/bin/env bash
# End-to-end tests of the Windows build of the window: lexidor.exe under Wine on a virtual X display (Xvfb),
# typed into with xdotool. What Windows itself sees (the caption, the client area, a close request) goes through
# lexidor_window_probe.exe, a small Windows program run beside it; what the window shows is read from screenshots.
# lexidor-popup.exe reads the word from the Windows clipboard, which Wine fills from the X one (set with xclip);
# its text is read back the way a user copies it: Ctrl+A, Ctrl+C in the popup, and Wine hands it to X.
#
# Usage: wine_e2e.sh <case> <wine-run.sh> <lexidor.exe> <lexidor-find.exe> <probe.exe> <lexidor.dat> <artifacts-dir>
#                    [<lexidor-popup.exe>]
#   cases: window   the caption, a 487 x 313 client area, a clean close with exit code 0, lexidor.dat untouched
#          search   a typed query and Return fill the list with as many rows as lexidor-find finds
#          refused  no lexidor.dat beside the program: the "Chyba" box, Return, exit code 0
#          popup    a word on the clipboard: the popup captioned with it shows its meaning, Escape, exit code 0
#          popup_nothing  a word in no dictionary: "nothing found" with the near words, Escape, exit code 1
#
# Every case runs in a Wine prefix of its own, beside the build's (created once), with Arial mapped to Liberation
# Sans as on a Windows machine that has Arial; the program is copied into a fresh folder with the given dictionary
# and started from another current directory.
set -euo pipefail
# shellcheck source=./e2e_common.sh
. "$(dirname "$0")/e2e_common.sh"
on_xvfb "$0" "$@"

[ $# -eq 7 ] || [ $# -eq 8 ] || {
    echo "usage: $0 <case> <wine-run.sh> <lexidor.exe> <lexidor-find.exe> <probe.exe> <lexidor.dat> <artifacts-dir>" \
        "[<lexidor-popup.exe>]" >&2
    exit 2
}
case_name=$1
case_label=wine-$1
wine=$2
lexidor=$3
finder=$4
probe=$5
dictionary=$6
artifacts=$7
popup=${8:-}

readonly caption='Lexidor cizích slov - [by Brelk]'
work=$(mktemp -d)
export LEXIDOR_WINEPREFIX
LEXIDOR_WINEPREFIX=$(cd "$(dirname "$wine")" && pwd)/wine-prefix-e2e
wineserver=$(command -v wineserver 2>/dev/null || echo /usr/lib/wine/wineserver)
app_pid=
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    # The prefix's wineserver and services belong to this X display; they end with the case.
    WINEPREFIX=$LEXIDOR_WINEPREFIX "$wineserver" -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
case "$case_name" in
window | search | refused) ;;
popup | popup_nothing) [ -n "$popup" ] || fail "no lexidor-popup.exe given" ;;
*) fail "unknown case" ;;
esac

# Wine has no Arial; the window's fonts are Arial, so without this the layout would measure in another font.
"$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null 2>&1 ||
    fail "could not map Arial to Liberation Sans in $LEXIDOR_WINEPREFIX"

elsewhere=$work/elsewhere
mkdir -p "$elsewhere"

install_program() { # <name> -> the folder
    local dir=$work/$1
    mkdir -p "$dir"
    cp "$lexidor" "$dir/lexidor.exe"
    echo "$dir"
}

start_program() { # <dir>
    (cd "$elsewhere" && exec "$wine" "$1/lexidor.exe") >"$work/program.out" 2>&1 &
    app_pid=$!
}

# The probe's answer, without the carriage return Windows' console output ends its lines with.
ask_probe() { # <probe arguments...>
    local answer
    answer=$("$wine" "$probe" "$@" 2>/dev/null) || return 1
    tr -d '\r' <<<"$answer"
}

# Waits for a visible window captioned exactly <caption>; prints its client area as seen by Windows, WxH.
wait_window() { # <caption> <what>
    ask_probe wait "$1" 90 ||
        fail "no $2 within 90 s; the program wrote: $(tail -c 2000 "$work/program.out")"
}

# The X window Wine made for the window captioned <caption>.
x_window() { # <caption>
    local pattern id
    pattern=$(sed 's/[][\.*^$]/\\&/g' <<<"$1")
    id=$(xdotool search --name "^$pattern\$" | head -n 1)
    [ -n "$id" ] || fail "no X window named \"$1\""
    echo "$id"
}

case_window() {
    local dir size before after
    dir=$(install_program app)
    cp "$dictionary" "$dir/lexidor.dat"
    touch -d '2006-02-05 12:00:00' "$dir/lexidor.dat"
    before=$(fingerprint "$dir")
    start_program "$dir"
    size=$(wait_window "$caption" "main window")
    [ "$size" = "487x313" ] || fail "client area $size, expected 487x313"
    shot "$(x_window "$caption")" "$work/window.png"
    mkdir -p "$artifacts"
    cp "$work/window.png" "$artifacts/lexidor-wine-start.png"

    "$wine" "$probe" close "$caption" || fail "could not send the close request"
    wait_exit
    [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after closing, expected 0: $(tail -c 2000 "$work/program.out")"
    after=$(fingerprint "$dir")
    [ "$before" = "$after" ] || fail "the program folder changed: before: $before; after: $after"
    note "caption, client area $size, clean close with exit code 0, lexidor.dat untouched"
}

case_search() {
    local dir xid empty query expected rows=
    dir=$(install_program app)
    cp "$dictionary" "$dir/lexidor.dat"
    start_program "$dir"
    wait_window "$caption" "main window" >/dev/null
    xid=$(x_window "$caption")
    sleep 1 # the first paint
    shot "$xid" "$work/start.png"
    empty=$(count_rows "$work/start.png")

    # A query with a handful of words, so that every row fits in the list; lexidor-find says how many.
    query=absol
    expected=$("$wine" "$finder" -d "$(winepath_of "$dir/lexidor.dat")" -n -- "$query" | grep -c . || true)
    [ "$expected" -ge 2 ] && [ "$expected" -le 6 ] || fail "lexidor-find finds $expected entries for \"$query\""

    xdotool windowfocus --sync "$xid"
    xdotool mousemove --window "$xid" 200 18 click 1
    xdotool type --delay 60 "$query"
    xdotool key Return
    for _ in $(seq 100); do
        shot "$xid" "$work/query.png"
        rows=$(($(count_rows "$work/query.png") - empty))
        [ "$rows" -eq "$expected" ] && break
        sleep 0.2
    done
    mkdir -p "$artifacts"
    cp "$work/query.png" "$artifacts/lexidor-wine-search.png"
    [ "$rows" -eq "$expected" ] || fail "\"$query\" + Return: the list shows $rows rows, lexidor-find finds $expected"
    note "\"$query\" + Return: $rows rows, as lexidor-find; screenshot in $artifacts/lexidor-wine-search.png"

    "$wine" "$probe" close "$caption" || fail "could not send the close request"
    wait_exit
    [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after closing, expected 0"
}

case_refused() {
    local dir xid
    dir=$(install_program missing)
    start_program "$dir"
    wait_window "Chyba" "\"Chyba\" box" >/dev/null
    xid=$(x_window "Chyba")
    shot "$xid" "$work/chyba.png"
    [ "$(ask_probe count "$caption")" = 0 ] || fail "the main window is shown beside the \"Chyba\" box"
    xdotool windowfocus --sync "$xid"
    xdotool key Return
    wait_exit
    [ "$exit_code" -eq 0 ] || fail "exit code $exit_code, expected 0: $(tail -c 2000 "$work/program.out")"
    note "no lexidor.dat: \"Chyba\" box, Return, exit code 0, no main window"
}

# The popup on the word the clipboard holds, in a folder of its own with a small dictionary of its own beside it.
# Leaves the text it shows, as copied out of it, in $work/copied.txt, and the program running.
popup_text() { # <word on the clipboard> <caption>
    local dir xid copied
    dir=$work/popup
    mkdir -p "$dir"
    cp "$popup" "$dir/lexidor-popup.exe"
    printf 'abeceda\244seznam p\355smen; \370ada znak\371\r\nabstrakce\244my\232lenkov\351 odd\354len\355 podstatn\351ho; pojem, p\370edstava\r\n' \
        >"$dir/lexidor.dat"
    printf '%s' "$1" | xclip -selection clipboard -i
    # Its status 1 ("nothing found") comes with nothing on standard output: wine-run.sh must not start it again.
    (cd "$elsewhere" && LEXIDOR_WINE_ONCE=1 exec "$wine" "$dir/lexidor-popup.exe") >"$work/program.out" 2>&1 &
    app_pid=$!
    wait_window "$2" "popup" >/dev/null
    xid=$(x_window "$2")
    sleep 1 # the first paint
    shot "$xid" "$work/popup.png"
    mkdir -p "$artifacts"
    cp "$work/popup.png" "$artifacts/lexidor-popup-wine-$case_name.png"
    # The copy replaces the word on the clipboard; a clipboard still holding the word means nothing was copied.
    xdotool windowfocus --sync "$xid"
    for _ in $(seq 50); do
        xdotool key ctrl+a ctrl+c
        sleep 0.2
        copied=$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r') || true
        if [ -n "$copied" ] && [ "$copied" != "$1" ]; then
            echo "$copied" >"$work/copied.txt"
            return 0
        fi
    done
    fail "nothing could be copied out of the popup"
}

close_popup() { # <expected exit code>
    local xid
    xid=$(x_window "$caption_now")
    xdotool windowfocus --sync "$xid"
    xdotool key Escape
    wait_exit
    [ "$exit_code" -eq "$1" ] || fail "exit code $exit_code after Escape, expected $1: $(tail -c 2000 "$work/program.out")"
}

case_popup() {
    local text expected
    caption_now='abstrakce – Lexidor cizích slov'
    popup_text abstrakce "$caption_now"
    text=$(cat "$work/copied.txt")
    expected=$'abstrakce\nmyšlenkové oddělení podstatného\npojem, představa'
    [ "$text" = "$expected" ] || fail "the popup shows \"$text\", expected \"$expected\""
    close_popup 0
    note "\"abstrakce\" on the clipboard: popup \"$caption_now\" with its meaning, Escape, exit code 0"
}

case_popup_nothing() {
    local text expected
    caption_now='abecedx – Lexidor cizích slov'
    popup_text abecedx "$caption_now"
    text=$(cat "$work/copied.txt")
    expected=$'Slovo „abecedx“ nebylo nalezeno.\nPodobná slova: abeceda'
    [ "$text" = "$expected" ] || fail "the popup shows \"$text\", expected \"$expected\""
    close_popup 1
    note "\"abecedx\" on the clipboard: \"nothing found\" with the near word, Escape, exit code 1"
}

# A Unix path as the Windows programs see it (Wine maps / to drive Z:).
winepath_of() { echo "Z:${1//\//\\}"; }

rm -rf "${artifacts:?}/failed-$case_label"
"case_$case_name"
