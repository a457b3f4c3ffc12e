#!/usr/bin/env bash
# End-to-end tests of the built window: the real program as a process on a virtual X display (Xvfb), driven with
# xdotool and read back from the X server (window properties, geometry) and from screenshots.
#
# Usage: lexidor_e2e.sh <case> <lexidor> <lexidor-find> <x11_probe> <icons-dir> <artifacts-dir> <desktop-entry>
#   cases: window, search, lists, refused, empty
#
# Every case copies the program into a fresh folder with its own small lexidor.dat, so nothing depends on the
# build tree, and starts it from another current directory. There is no window manager on the display, so the
# X geometry is the window's client area and a close is requested with WM_DELETE_WINDOW (x11_probe close), the
# message a title-bar close button sends.
set -euo pipefail
# shellcheck source=./e2e_common.sh
. "$(dirname "$0")/e2e_common.sh"
on_xvfb "$0" "$@"

[ $# -eq 7 ] || {
    echo "usage: $0 <case> <lexidor> <lexidor-find> <x11_probe> <icons-dir> <artifacts-dir> <desktop-entry>" >&2
    exit 2
}
case_name=$1
lexidor=$2
finder=$3
probe=$4
icons=$5
artifacts=$6
desktop_entry=$7

readonly caption='Lexidor cizích slov - [by Brelk]'
work=$(mktemp -d)
app_pid=
watch_pid=
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$watch_pid" ]; then kill "$watch_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# The fixture, in Windows-1250 with CR LF line ends. Octal escapes: \244 the separator; \341 a acute, \350 c caron,
# \354 e caron, \355 i acute, \363 o acute, \370 r caron, \232 s caron, \372 u acute, \371 u ring, \375 y acute,
# \236 z caron. Line numbers are 0-based.
#   0 abeceda     1 absolutni   2 abstraktni   3 bazar   4 cirkus   5 celo (c caron)   6 chor (o acute)
write_fixture() { # <file>
    printf '%b' \
        'abeceda\244seznam p\355smen; po\370ad\355 p\355smen\r\n' \
        'absolutn\355\244\372pln\375; naprost\375\r\n' \
        'abstraktn\355\244pojmov\375; odta\236it\375\r\n' \
        'bazar\244tr\236i\232t\354\r\n' \
        'cirkus\244z\341bavn\355 podnik\r\n' \
        '\350elo\244p\370edn\355 \350\341st hlavy; \350eln\355 strana; pr\371\350el\355; \350elo stavby; vedouc\355 m\355sto\r\n' \
        'ch\363r\244sbor zp\354v\341k\371\r\n' >"$1"
}

# A folder with the program and (optionally) its data; prints the folder.
install_program() { # <name>
    local dir=$work/$1
    mkdir -p "$dir"
    cp "$lexidor" "$dir/lexidor"
    echo "$dir"
}

# The program looks for lexidor.dat beside itself only; this folder is the current directory at start and holds
# a decoy file that would make every search find "decoy".
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
printf 'decoy\244not the dictionary beside the program\r\n' >"$elsewhere/lexidor.dat"

start_watch() {
    "$probe" watch >"$work/mapped.log" &
    watch_pid=$!
    for _ in $(seq 100); do
        grep -q '^ready$' "$work/mapped.log" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "x11_probe watch did not start"
}

start_program() { # <dir>
    (cd "$elsewhere" && exec "$1/lexidor") >"$work/program.out" 2>&1 &
    app_pid=$!
}

# Waits for a mapped top-level window whose name is exactly <name>; prints its id.
wait_window() { # <name> <what>
    local id
    for _ in $(seq 600); do
        id=$(awk -v n="$1" '$1 == "mapped" { name = $0; sub(/^mapped [^ ]+ /, "", name); if (name == n) { print $2; exit } }' \
            "$work/mapped.log")
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended before showing $2; its output: $(cat "$work/program.out")"
        sleep 0.05
    done
    fail "no $2 (a window named \"$1\") within 30 s; mapped: $(cut -c1-200 "$work/mapped.log" | tr '\n' ';')"
}

close_window() { # <id>
    "$probe" close "$1" || fail "could not send the close request"
    wait_exit
    [ "$exit_code" -eq 0 ] ||
        fail "exit code $exit_code after closing the window, expected 0; the program wrote: $(tail -c 3000 "$work/program.out")"
}


# The list picture (a green ball) in front of rows of the result list: green blobs in the list area.
count_balls() { # <png>
    convert "$1" -crop 481x106+3+123 +repage \
        -fx 'g > 0.40 && g > 1.25 * r && g > 1.25 * b ? 1 : 0' \
        -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
        awk '$NF ~ /(255,255,255|gray\(255\)|white)/ && $(NF-1) + 0 >= 12 { n++ } END { print n + 0 }'
}

# Dark pixels (text) in the meaning pane, inside its frame (window area 4,237 479x72).
dark_in_meaning_pane() { # <png>
    convert "$1" -crop 479x72+4+237 +repage -colorspace Gray -threshold 35% -negate \
        -format '%[fx:round(mean * w * h)]' info:
}

# Lime pixels in the box of a letter (panel 2 at 1,1, letter bar at 5,87 with a one-pixel border, the letter at
# <left>,5, 15 x 16).
lime_in_letter() { # <png> <left>
    convert "$1" -crop "15x16+$((7 + $2))+94" +repage -fx 'g > 0.8 && r < 0.35 && b < 0.35 ? 1 : 0' \
        -format '%[fx:round(mean * w * h)]' info:
}

# Waits until the letter at <left> is drawn in lime: the pointer's move over it has been handled.
wait_lime() { # <window-id> <left> <png>
    for _ in $(seq 100); do
        shot "$1" "$3"
        [ "$(lime_in_letter "$3" "$2")" -ge 10 ] && return 0
        sleep 0.1
    done
    fail "the letter at $2 under the pointer is not drawn in lime"
}

# Waits until the result list shows <rows> rows; the screenshot is left in <png>.
wait_rows() { # <window-id> <empty-count> <rows> <png> <what>
    local got=
    for _ in $(seq 100); do
        shot "$1" "$4"
        got=$(($(count_rows "$4") - $2))
        [ "$got" -eq "$3" ] && return 0
        sleep 0.1
    done
    fail "$5: the result list shows $got rows, expected $3"
}

# The pictures at their places in the window (panel 2 at 1,1 plus the layout's left and top), each compared with
# its .ico drawn over the window's own background: a picture missing from the program's resources, misplaced or
# swapped with another shows here.
check_pictures() { # <png>
    local name x y size background differing
    while read -r name x y size; do
        background=$(convert "$1" -format "%[pixel:p{$((x - 2)),$y}]" info:)
        convert -size "${size}x$size" "xc:$background" "$icons/$name.ico" -compose over -composite "$work/want-$name.png"
        convert "$1" -crop "${size}x$size+$x+$y" +repage "$work/got-$name.png"
        differing=$(compare -metric AE -fuzz 12% "$work/got-$name.png" "$work/want-$name.png" null: 2>&1 || true)
        [ "${differing%%[!0-9]*}" -le $((size * size / 20)) ] 2>/dev/null ||
            fail "$name at $x,$y: $differing of $((size * size)) pixels differ from $name.ico"
    done <<'PICTURES'
imgInfo 400 6 24
imgFind 430 8 48
imgFirst 182 61 24
imgPrevious 211 61 24
imgNext 240 61 24
imgLast 269 61 24
PICTURES
}

# Clicks a combo box and waits for its drop-down list, a top-level window of its own; prints the list's id.
open_popup() { # <window-id> <x> <y>
    local before line
    before=$(grep -c '^mapped' "$work/mapped.log" || true)
    xdotool mousemove --window "$1" "$2" "$3" click 1
    for _ in $(seq 100); do
        line=$(grep '^mapped' "$work/mapped.log" | sed -n "$((before + 1))p")
        if [ -n "$line" ]; then
            awk '{ print $2 }' <<<"$line"
            return 0
        fi
        sleep 0.05
    done
    fail "no drop-down list opened by the click at $2,$3"
}

# Clicks the middle of item <n> of a drop-down list that shows <count> items of equal height.
click_item() { # <popup-id> <n> <count>
    local x y w h
    read -r x y w h < <(xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x + 0, y + 0, w + 0, h + 0 }')
    xdotool mousemove $((x + w / 2)) $((y + h * (2 * $2 - 1) / (2 * $3))) click 1
}

found_lines() { # <dict> <mode> <query> -> the line numbers lexidor-find reports, space-separated
    { "$finder" -d "$1" -m "$2" -n -- "$3" || true; } | tr '\n' ' ' | sed 's/ $//'
}

case_window() {
    local dir id before after hints
    dir=$(install_program app)
    write_fixture "$dir/lexidor.dat"
    touch -d '2006-02-05 12:00:00' "$dir/lexidor.dat"
    before=$(fingerprint "$dir")
    start_watch
    start_program "$dir"
    id=$(wait_window "$caption" "the main window")
    note "main window $id"

    local title
    title=$(xprop -id "$id" -notype _NET_WM_NAME | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p')
    [ "$title" = "$caption" ] || fail "title \"$title\", expected \"$caption\""

    # A dock pairs the window with its launcher by WM_CLASS: the desktop entry's StartupWMClass names its instance.
    local wm_class startup_class
    wm_class=$(xprop -id "$id" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", .*/\1/p')
    startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
    [ -n "$startup_class" ] && [ "$wm_class" = "$startup_class" ] ||
        fail "WM_CLASS instance \"$wm_class\", the desktop entry's StartupWMClass \"$startup_class\""

    # Without a window manager the X window is the client area, placed where the program put it.
    local geometry
    geometry=$(xwininfo -id "$id" | awk -F: '/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { gsub(/ /, "", x); gsub(/ /, "", y); gsub(/ /, "", w);
        gsub(/ /, "", h); print x "," y " " w "x" h }')
    [ "$geometry" = "485,484 487x313" ] || fail "client area at $geometry, expected 485,484 487x313"

    # Width fixed, a minimum height and no maximum height: the size hints a window manager obeys.
    hints=$(xprop -id "$id" WM_NORMAL_HINTS)
    local expected
    while IFS= read -r expected; do
        grep -qF "$expected" <<<"$hints" || fail "size hints lack \"$expected\": $hints"
    done <<'HINTS'
program specified minimum size: 487 by 313
program specified maximum size: 487 by
HINTS
    local max_height
    max_height=$(sed -n 's/.*program specified maximum size: 487 by \([0-9]*\).*/\1/p' <<<"$hints")
    [ "${max_height:-0}" -ge 10000 ] || fail "maximum height $max_height, expected none (a very large value)"

    # The application icon on the title bar: every size of lexidor.ico reaches the window.
    local icon
    icon=$(xprop -id "$id" _NET_WM_ICON 2>&1 | { grep -o 'Icon ([0-9]* x [0-9]*)' || true; } | sort -u | tr '\n' ' ')
    local size
    for size in 16 24 32 48 64; do
        grep -qF "Icon ($size x $size)" <<<"$icon" || fail "window icon lacks the ${size}x$size image (has: ${icon:-none})"
    done

    shot "$id" "$work/window.png"
    check_pictures "$work/window.png"

    close_window "$id"
    after=$(fingerprint "$dir")
    [ "$before" = "$after" ] || fail "the program folder changed: before: $before; after: $after"
    note "title, geometry, size hints, icons, pictures, clean close with exit code 0, lexidor.dat untouched"
}

case_search() {
    local dir id before after empty
    dir=$(install_program app)
    write_fixture "$dir/lexidor.dat"
    before=$(fingerprint "$dir")
    start_watch
    # The accented letters typed below get keys of their own, as on a Czech keyboard. Left to itself, xdotool
    # remaps a spare key for every such letter and maps it back at once, and the program, reading the new map
    # late, now and then drops the letter. The watcher stays connected, so the X server keeps the map (it resets
    # when its last client leaves).
    "$probe" keys "čý" || fail "could not give the accented letters keys of their own"
    start_program "$dir"
    id=$(wait_window "$caption" "the main window")
    shot "$id" "$work/start.png"
    empty=$(count_rows "$work/start.png")
    local pane_empty
    pane_empty=$(dark_in_meaning_pane "$work/start.png")
    [ "$pane_empty" -lt 20 ] || fail "the meaning pane is not empty at start ($pane_empty dark pixels)"

    # Queries typed into the search box, one after the other: after each Enter the whole text is selected, so
    # the next query replaces it (were it appended, "abs" would become "ababs" and find nothing). Every row
    # count is checked against lexidor-find on the same file, and lexidor-find against the fixture.
    xdotool mousemove --window "$id" 200 18 click 1
    xdotool windowfocus --sync "$id"
    local query lines rows
    while IFS='|' read -r query lines; do
        [ "$(found_lines "$dir/lexidor.dat" starts "$query")" = "$lines" ] ||
            fail "lexidor-find \"$query\" gives lines \"$(found_lines "$dir/lexidor.dat" starts "$query")\", expected \"$lines\""
        rows=$(wc -w <<<"$lines")
        xdotool type --delay 40 "$query"
        xdotool key Return
        wait_rows "$id" "$empty" "$rows" "$work/query.png" "query \"$query\" and Enter"
        note "\"$query\" + Enter: $rows rows"
    done <<'QUERIES'
ab|1 2 3
abs|2 3
čel|6
zzz|
QUERIES

    # The search kind picked with the mouse from the drop-down list (the mouse path that offscreen widget tests
    # cannot take): "cizi slovo majici vyznam", the third item; then the next Enter searches the meanings.
    [ "$(found_lines "$dir/lexidor.dat" meaning ý)" = "2 3" ] || fail "lexidor-find -m meaning ý: $(found_lines "$dir/lexidor.dat" meaning ý)"
    local popup
    popup=$(open_popup "$id" 330 44) # cmbDruhHledani: 240,32 (181 x 24) in panel 2
    click_item "$popup" 3 3
    xdotool mousemove --window "$id" 200 18 click 1 # back into the search box
    xdotool key ctrl+a
    xdotool type --delay 40 "ý"
    xdotool key Return
    wait_rows "$id" "$empty" 2 "$work/kind.png" "\"ý\" and Enter after choosing the meaning search"
    note "meaning search chosen with the mouse, \"ý\" + Enter: 2 rows"

    # A click on the letter C finds the words under C, the c caron of "celo" folded to C.
    [ "$(found_lines "$dir/lexidor.dat" letter C)" = "5 6 7" ] || fail "lexidor-find -m letter C: $(found_lines "$dir/lexidor.dat" letter C)"
    # Letter C: panel 2 at 1,1, letter bar at 5,87 inside it with a one-pixel border, C at 41,5 (15 x 16).
    xdotool mousemove --window "$id" 55 101 click 1
    wait_rows "$id" "$empty" 3 "$work/letter.png" "click on the letter C"
    note "click on C: 3 rows"
    # The pointer rests on C: drawn in lime.
    [ "$(lime_in_letter "$work/letter.png" 41)" -ge 10 ] || fail "the letter C under the pointer is not lime"
    local pictures
    pictures=$(($(count_balls "$work/letter.png") - $(count_balls "$work/start.png")))
    [ "$pictures" -eq 3 ] || fail "$pictures list pictures in front of 3 rows"

    # Selecting the second row (the c caron word, five meanings) shows its meaning.
    local band y
    band=$(text_bands "$work/letter.png" | sed -n "$((empty + 2))p")
    [ -n "$band" ] || fail "no second row to select"
    y=$((122 + (${band% *} + ${band#* }) / 2))
    xdotool mousemove --window "$id" 40 "$y" click 1
    local dark=0
    for _ in $(seq 100); do
        shot "$id" "$work/meaning.png"
        dark=$(dark_in_meaning_pane "$work/meaning.png")
        [ "$dark" -ge 300 ] && break
        sleep 0.1
    done
    [ "$dark" -ge 300 ] || fail "no meaning shown after selecting a row ($dark dark pixels in the pane)"
    # The pointer has left C: black again.
    [ "$(lime_in_letter "$work/meaning.png" 41)" -eq 0 ] || fail "the letter C stays lime after the pointer left it"
    mkdir -p "$artifacts"
    cp "$work/meaning.png" "$artifacts/lexidor-window.png"
    note "meaning shown ($dark dark pixels); screenshot in $artifacts/lexidor-window.png"

    close_window "$id"
    after=$(fingerprint "$dir")
    [ "$before" = "$after" ] || fail "the program folder changed: before: $before; after: $after"
}

# The dark (text) pixels of an area, as the box around them: "width height" (0 0 when there are none).
text_extent() { # <png> <geometry WxH+X+Y>
    convert "$1" -crop "$2" +repage -colorspace Gray -threshold 35% -negate -format '%@' info: |
        sed -n 's/^\([0-9]*\)x\([0-9]*\)+.*/\1 \2/p'
}

# The rows of the result list that are highlighted as selected: the first and last y of the highlight colour in
# the list area (window coordinates), or nothing.
highlight_rows() { # <png>
    convert "$1" -crop 481x106+3+123 +repage -fx 'b > 0.6 && r < 0.4 && g > 0.35 && g < 0.75 ? 1 : 0' \
        -scale '1x106!' -depth 16 txt:- |
        awk -F'[,:() ]+' 'NR > 1 && $4 + 0 > 0 { y = $2 + 123; if (first == "") first = y; last = y }
            END { if (first != "") print first, last }'
}

# The lists with a long dictionary, 20,000 words under A: the range box's dropped list is as wide as its
# five-digit ranges, and the first Down in the result list selects its first row.
case_lists() {
    local dir id empty
    dir=$(install_program app)
    seq -f 'a%05g' 20000 | sed 's/$/\xa4v\xfdznam\r/' >"$dir/lexidor.dat"
    [ "$("$finder" -d "$dir/lexidor.dat" -m letter -c A)" = 20000 ] || fail "the fixture has not 20,000 words under A"
    start_watch
    start_program "$dir"
    id=$(wait_window "$caption" "the main window")
    shot "$id" "$work/start.png"
    empty=$(count_rows "$work/start.png")
    xdotool mousemove --window "$id" 19 101 click 1 # the letter A: 20,000 words, 30 a page, up to "19981 - 20000"
    wait_rows "$id" "$empty" 5 "$work/letter.png" "click on A" # the rows the list has room for

    # A range as the search box draws it (typed, then left with Tab, which hides the text cursor), in the same
    # font as the range box; the dropped list, scrolled to its end, must draw it just as wide: not cut, nor
    # shortened with an ellipsis.
    local range='19951 - 19980' typed listed popup w h band
    xdotool mousemove --window "$id" 200 18 click 1
    xdotool type --delay 40 "$range"
    xdotool key Tab
    # Drawn in full and without the cursor (which stands taller than the digits), the same in two shots running.
    local before=
    for _ in $(seq 50); do
        shot "$id" "$work/typed.png"
        typed=$(text_extent "$work/typed.png" 380x18+9+10)
        [ "${typed% *}" -ge 60 ] && [ "${typed#* }" -lt 13 ] && [ "$typed" = "$before" ] && break
        before=$typed
        sleep 0.1
    done
    [ "${typed% *}" -ge 60 ] && [ "${typed#* }" -lt 13 ] ||
        fail "the search box shows \"$range\" $typed pixels (width height)"
    popup=$(open_popup "$id" 186 45) # cmbOdDo: 137,32 (97 x 24) in panel 2
    xdotool key End
    # The rows' text left of the scroll bar, whatever that is as wide as: the last row ("19981 - 20000") is
    # selected, light on dark, so the last dark band is the row above it, the range typed. Taken again until
    # the list has scrolled there; a list that cuts the range never draws it as wide.
    for _ in $(seq 50); do
        sleep 0.1
        read -r w h < <(xwininfo -id "$popup" | awk -F: '/^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print w + 0, h + 0 }')
        shot "$popup" "$work/ranges.png"
        band=$(convert "$work/ranges.png" -crop "$((w - 18))x$((h - 4))+2+2" +repage -colorspace Gray -threshold 35% \
            -negate -scale "1x$((h - 4))!" -depth 16 txt:- |
            awk -F'[,:() ]+' 'NR > 1 { dark = $4 + 0 > 0; y = $2
                if (dark && start < 0) start = y
                if (!dark && start >= 0) { last = start " " y; start = -1 } }
                BEGIN { start = -1 } END { print last }')
        [ -n "$band" ] || continue
        listed=$(text_extent "$work/ranges.png" "$((w - 18))x$((${band#* } - ${band% *}))+2+$((2 + ${band% *}))")
        [ "${listed% *}" = "${typed% *}" ] && break
    done
    [ "$w" -gt 97 ] || fail "the dropped range list is $w pixels wide, not wider than its box of 97"
    [ -n "$band" ] || fail "no rows of text in the dropped list"
    [ "${listed% *}" = "${typed% *}" ] ||
        fail "the dropped list draws \"$range\" $listed pixels (width height) in a list of $w, the search box $typed"
    mkdir -p "$artifacts"
    cp "$work/ranges.png" "$artifacts/range-list.png"
    note "range list $w pixels wide (box 97), \"$range\" drawn ${listed% *} pixels wide as in the search box"
    xdotool key Escape

    # The range box keeps the focus; two Tabs on, past the search kind, the result list has it, and its first
    # Down selects the first row.
    xdotool key Tab Tab
    sleep 0.5
    shot "$id" "$work/focused.png"
    [ -z "$(highlight_rows "$work/focused.png")" ] || fail "a row is selected before any key: $(highlight_rows "$work/focused.png")"
    local first rows_y
    first=$(text_bands "$work/letter.png" | sed -n "$((empty + 1))p")
    [ -n "$first" ] || fail "no first row"
    xdotool key Down
    for _ in $(seq 50); do
        shot "$id" "$work/down.png"
        rows_y=$(highlight_rows "$work/down.png")
        [ -n "$rows_y" ] && break
        sleep 0.1
    done
    [ -n "$rows_y" ] || fail "Down in the result list selected no row"
    # The highlight covers the first row's text (y counted from the list's top, 122 in the window) and ends
    # before the second row begins.
    local second
    second=$(text_bands "$work/letter.png" | sed -n "$((empty + 2))p")
    [ "${rows_y% *}" -le $((122 + ${first% *})) ] && [ "${rows_y#* }" -ge $((122 + ${first#* })) ] &&
        [ "${rows_y#* }" -lt $((122 + ${second% *})) ] ||
        fail "Down highlighted the rows at y $rows_y; the first row is at $((122 + ${first% *}))-$((122 + ${first#* }))"
    note "first Down: the first row selected (highlight at y $rows_y)"
    close_window "$id"
}

# No lexidor.dat beside the program (the decoy in the current directory does not count), or a folder of that
# name: the "Chyba" box, Return closes it, exit code 0, and the main window is never mapped.
case_refused() {
    local variant dir id
    for variant in missing directory; do
        dir=$(install_program "$variant")
        [ "$variant" = directory ] && mkdir "$dir/lexidor.dat"
        start_watch
        start_program "$dir"
        id=$(wait_window "Chyba" "the \"Chyba\" box ($variant)")
        xdotool windowfocus --sync "$id"
        xdotool key Return
        wait_exit
        [ "$exit_code" -eq 0 ] ||
            fail "$variant: exit code $exit_code, expected 0; the program wrote: $(tail -c 3000 "$work/program.out")"
        grep -F " $caption" "$work/mapped.log" && fail "$variant: the main window was mapped"
        kill "$watch_pid" 2>/dev/null || true
        wait "$watch_pid" 2>/dev/null || true
        watch_pid=
        note "$variant lexidor.dat: \"Chyba\" box, Return, exit code 0, no main window"
    done
}

# A lexidor.dat of line breaks only: no message, the window opens, a search finds nothing.
case_empty() {
    local dir id empty
    dir=$(install_program app)
    printf '\r\n\r\n\n' >"$dir/lexidor.dat"
    start_watch
    start_program "$dir"
    id=$(wait_window "$caption" "the main window")
    shot "$id" "$work/start.png"
    empty=$(count_rows "$work/start.png")
    xdotool mousemove --window "$id" 19 101 click 1 # the letter A at 5,5 in the letter bar
    wait_lime "$id" 5 "$work/hover.png"
    wait_rows "$id" "$empty" 0 "$work/letter.png" "click on A with an empty dictionary"
    local others
    others=$(grep '^mapped' "$work/mapped.log" | grep -vF " $caption" || true)
    [ -z "$others" ] || fail "other windows were shown: $others"
    close_window "$id"
    note "no message, window open, nothing found, exit code 0"
}

case "$case_name" in
window | search | lists | refused | empty)
    rm -rf "${artifacts:?}/failed-$case_name" # screenshots of an earlier failure would mislead
    "case_$case_name"
    ;;
*) fail "unknown case" ;;
esac
