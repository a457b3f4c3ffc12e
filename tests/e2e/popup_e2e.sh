#!/usr/bin/env bash
# lexidor-popup as a user runs it: a text selected (the primary selection, set with xclip), the program started
# as a shortcut would start it, its window read back through the accessibility bus, closed with Escape; then its
# status and the folder it ran in, which it must not write.
#
# Usage: popup_e2e.sh <case> <lexidor-popup> <popup_check.py> <artifacts>
#   found        a word with capitals and without its accents: both dictionaries' entries, status 0
#   nothing      a word in no dictionary: "nothing found" with the near words, status 1
#   empty        nothing selected: the message, status 2
#   long         a selection of 10 MB: the message, status 2
#   binary       bytes that are no text: the message, status 2
#   unreadable   one dictionary cannot be read: its message, and the others answer, status 0
#   elsewhere    under a window manager (openbox), a click into another window closes it, status 0
set -euo pipefail

if [ -z "${LEXIDOR_POPUP_ON_XVFB:-}" ]; then
    export LEXIDOR_POPUP_ON_XVFB=1
    exec "$(dirname "$0")/../../scripts/with-xvfb.sh" dbus-run-session -- "$0" "$@"
fi

[ $# -eq 4 ] || {
    echo "usage: $0 <case> <lexidor-popup> <popup_check.py> <artifacts>" >&2
    exit 2
}
case_name=$1
popup=$2
checker=$3
artifacts=$4
python=${LEXIDOR_PYTHON:-/usr/bin/python3}
work=$(mktemp -d)
app_pid=
bus_pid=
wm_pid=
other_pid=
# shellcheck source=e2e_common.sh
. "$(dirname "$0")/e2e_common.sh"
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$other_pid" ]; then kill "$other_pid" 2>/dev/null || true; fi
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
    if [ -n "$bus_pid" ]; then kill "$bus_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/bin" "$work/data/lexidor"
cp "$popup" "$work/bin/lexidor-popup"
printf 'abeceda\244seznam p\355smen; \370ada znak\371\r\nab\372zus, abusus\244zneu\236\355v\341n\355\r\n' \
    >"$work/bin/lexidor.dat"
printf 'abuzus\244zneu\236it\355 (v angli\350tin\354)\r\n' >"$work/data/lexidor/eng-ces.dat"
export XDG_DATA_HOME=$work/data
args=()
select_text() { printf '%s' "$1" | xclip -selection primary -i; }
case $case_name in
found)
    select_text ' „ABUZUS“, '
    title='ABUZUS – Lexidor cizích slov'
    expected=$'abúzus, abusus (slovník lexidor.dat)\nzneužívání\nabuzus (slovník eng-ces.dat)\nzneužití (v angličtině)'
    status=0
    ;;
nothing)
    select_text 'abecedx'
    title='abecedx – Lexidor cizích slov'
    expected=$'Slovo „abecedx“ nebylo nalezeno.\nPodobná slova: abeceda'
    status=1
    ;;
empty)
    select_text $' \n '
    title='Lexidor cizích slov'
    expected='Není označeno žádné slovo: označte ho a spusťte vyhledání znovu.'
    status=2
    ;;
long)
    head -c $((10 << 20)) /dev/zero | tr '\0' 'a' | xclip -selection primary -i
    title='Lexidor cizích slov'
    expected='Označený text je příliš dlouhý (10485760 znaků): označte jen slovo nebo krátké spojení, nejvýše 100 znaků.'
    status=2
    ;;
binary)
    printf 'ab\001\377\376cd' | xclip -selection primary -i
    title='Lexidor cizích slov'
    expected='Označený text obsahuje znaky, které nejsou text (binární data): označte slovo.'
    status=2
    ;;
unreadable)
    mkdir "$work/broken.dat"
    args=(-d "$work/broken.dat" -d "$work/bin/lexidor.dat")
    select_text 'abeceda'
    title='abeceda – Lexidor cizích slov'
    expected=$'abeceda (slovník lexidor.dat)\nseznam písmen\nřada znaků\nSlovník „broken.dat“ nelze přečíst: Is a directory'
    status=0
    ;;
elsewhere)
    select_text 'abeceda'
    title='abeceda – Lexidor cizích slov'
    expected=$'abeceda (slovník lexidor.dat)\nseznam písmen\nřada znaků'
    status=0
    # A desktop's window manager gives the focus to the window clicked; the popup closes when it loses it.
    openbox >/dev/null 2>&1 &
    wm_pid=$!
    xmessage -geometry 300x100+700+600 'another program' &
    other_pid=$!
    ;;
*)
    echo "$0: unknown case $case_name" >&2
    exit 2
    ;;
esac

before=$(fingerprint "$work/bin")
/usr/libexec/at-spi-bus-launcher --launch-immediately &
bus_pid=$!
# Qt turns its accessibility bridge on only when asked, or when a screen reader says it is running.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
xdotool mousemove 200 150
(cd / && exec "$work/bin/lexidor-popup" "${args[@]}" 2>"$work/stderr") &
app_pid=$!

shown=$("$python" "$checker" "$title" 60) || fail "$shown"
note "shown: $shown"
[ "$shown" = "$expected" ] || fail "the popup shows"$'\n'"$shown"$'\n'"expected"$'\n'"$expected"
window=$(xdotool search --onlyvisible --name "^$title\$" | head -1)
[ -n "$window" ] || fail "no X window named $title"
# Beside the pointer, below and to its right.
read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    END { print x, y }')
[ "$x" -gt 200 ] && [ "$x" -lt 260 ] && [ "$y" -gt 150 ] && [ "$y" -lt 210 ] || fail "the popup is at $x,$y"
shot "$window" "$work/popup-$case_name.png"
if [ "$case_name" = elsewhere ]; then
    xdotool mousemove 800 640 click 1
else
    # The key goes where a user's would, to the window with the focus.
    xdotool key Escape
fi
wait_exit
note "status $exit_code; stderr: $(cat "$work/stderr")"
[ "$exit_code" -eq "$status" ] || fail "status $exit_code, expected $status"
rm "$work/stderr"
[ "$(fingerprint "$work/bin")" = "$before" ] || fail "the program's folder changed"
mkdir -p "$artifacts"
cp "$work/popup-$case_name.png" "$artifacts/"
