#!/usr/bin/env bash
# Makes every picture of the window that the README and the guide show, from a built program and the dictionary
# beside it, on a virtual display of its own (scripts/with-xvfb.sh), driven by real input (xdotool): typing, clicks
# and the keys of the drop-down lists. The pictures are optimised (pngquant, then optipng) into docs/images/.
#
#   scripts/screenshots.sh                      from build/release (scripts/run.sh builds it)
#   scripts/screenshots.sh build/default        from another build folder
#   scripts/screenshots.sh BUILD OUTDIR         into another folder than docs/images
#   scripts/screenshots.sh --check [BUILD]      makes them all again and compares each with docs/images (the test
#                                               docs.pictures): fails when one no longer shows what the window does
#
# Each picture is the window's client area (there is no window manager on the display, so no title bar). A picture
# larger than 100 KB fails the run: the guide is read on slow connections too.
#
# The check compares pixels, with room for what changes from run to run and machine to machine with the same
# Debian packages: the colours pngquant rounded (each pixel within 10%) and the search box's blinking text cursor
# (up to 100 pixels of the picture may differ more; a stale list, arrow or row changes thousands). A picture that
# differs is taken again a few times, a second apart, before it counts, as a busy machine may paint late; the
# fresh ones that still differ are kept in BUILD/artifacts/pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${LEXIDOR_SCREENSHOTS_ON_XVFB:-}" ]; then
    export LEXIDOR_SCREENSHOTS_ON_XVFB=1
    exec scripts/with-xvfb.sh "$0" "$@"
fi

check=
if [ "${1:-}" = --check ]; then
    check=yes
    shift
fi
build=${1:-build/release}
out=${2:-docs/images}
build=$(cd "$build" 2>/dev/null && pwd) || {
    echo "$0: no build folder ${1:-build/release}" >&2
    exit 1
}
program=$build/bin/lexidor
[ -x "$program" ] || {
    echo "$0: no window program at $program; build it first (scripts/run.sh, or cmake --build --preset release)" >&2
    exit 1
}
[ -f "$build/bin/lexidor.dat" ] || {
    echo "$0: no lexidor.dat beside $program" >&2
    exit 1
}
tools="xdotool import compare identify"
[ -z "$check" ] && tools="$tools pngquant optipng"
for tool in $tools; do
    command -v "$tool" >/dev/null || {
        echo "$0: $tool is missing; scripts/setup.sh installs it" >&2
        exit 1
    }
done
guide=$(pwd)/docs/images
if [ -n "$check" ]; then
    kept=$build/artifacts/pictures
    rm -rf "$kept"
else
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
fi
differing_pictures=()

work=$(mktemp -d)
app_pid=
cleanup() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

readonly caption='Lexidor cizích slov - [by Brelk]'
# Places in the window's client area (the search panel at 1,1): the search box, the page size, the range and the
# search kind boxes, the first row of the result list, and the letter bar (A at 19,101, each letter 18 pixels on).
readonly search_box='200 18' page_size_box='106 45' range_box='186 45' kind_box='331 45' first_row='60 150'
letter_x() { # <letter> -> x of the letter in the letter bar
    local letters=ABCDEFGHIJKLMNOPQRSTUVWXYZ i
    i=${letters%%"$1"*}
    echo $((19 + 18 * ${#i}))
}

start() {
    # The program's settings (none are kept today) and fonts come from a home of its own, the same on every machine.
    HOME=$work/home XDG_CONFIG_HOME=$work/home/.config "$program" >"$work/program.out" 2>&1 &
    app_pid=$!
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "^${caption//[][]/.}\$" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && break
        kill -0 "$app_pid" 2>/dev/null || {
            echo "$0: the program ended at start: $(cat "$work/program.out")" >&2
            exit 1
        }
        sleep 0.1
    done
    [ -n "$id" ] || {
        echo "$0: no window \"$caption\" within 30 s" >&2
        exit 1
    }
    # At the screen's top left, so that a drop-down list opens below its box and not clamped above the window.
    xdotool windowmove --sync "$id" 0 0
    settle
}

stop() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}

# The window has drawn what the last input asked for: the X server has handled the input and the program has
# had time to search and paint.
settle() { sleep "${LEXIDOR_SCREENSHOT_PAUSE:-1}"; }

click() { # <x> <y>
    xdotool mousemove --window "$id" "$1" "$2" click 1
    settle
}

# Types a query into the search box, replacing what it held, and presses Enter.
search() { # <text>
    click $search_box
    xdotool key ctrl+a
    xdotool type --delay 30 "$1"
    xdotool key Return
    settle
}

# Picks item <n> (from 1) of a drop-down box whose current item is <current>, with the keys a user would press.
pick() { # <x> <y> <current> <n>
    click "$1" "$2"
    local steps=$(($4 - $3)) key=Down
    if [ $steps -lt 0 ]; then
        steps=$((-steps))
        key=Up
    fi
    for _ in $(seq $steps); do
        xdotool key $key
    done
    xdotool key Return
    settle
}

# The window's client area as the screen shows it, with any drop-down list open over it (a window of its own).
grab() { # <png>
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$1"
}

# How far a fresh picture is from the guide's: "size" when the sizes differ, else the pixels that differ by more
# than 10%.
distance() { # <png> <png>
    if [ "$(identify -format '%wx%h' "$1")" != "$(identify -format '%wx%h' "$2")" ]; then
        echo size
    else
        compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true
    fi
}

# With --check: the fresh picture against the guide's.
check_picture() { # <name> <raw png>
    local want=$guide/$1.png d=none
    if [ -f "$want" ]; then
        for _ in 1 2 3 4 5 6; do
            d=$(distance "$2" "$want")
            if [ "$d" != size ] && [ "${d%%[!0-9]*}" -le 100 ] 2>/dev/null; then
                printf '%-28s matches docs/images (%s pixels differ)\n' "$1.png" "$d"
                return 0
            fi
            sleep 1
            grab "$2"
        done
    fi
    mkdir -p "$kept"
    cp "$2" "$kept/$1.png"
    printf '%-28s DIFFERS from docs/images/%s.png (%s); the fresh one is %s\n' "$1.png" "$1" \
        "$([ "$d" = size ] && echo "another size" || echo "$d pixels")" "$kept/$1.png" >&2
    differing_pictures+=("$1.png")
}

shot() { # <name>
    local raw=$work/$1.raw.png size
    grab "$raw"
    if [ -n "$check" ]; then
        check_picture "$1" "$raw"
        return 0
    fi
    pngquant --force --quality 60-90 --speed 1 --strip --output "$out/$1.png" -- "$raw"
    optipng -quiet -o5 -strip all "$out/$1.png"
    size=$(stat -c %s "$out/$1.png")
    if [ "$size" -gt 102400 ]; then
        echo "$0: $1.png is $size bytes, more than 100 KB" >&2
        exit 1
    fi
    printf '%-28s %6d bytes\n' "$1.png" "$size"
}

# The guide's pictures come from a taller window than the one the program opens with, to show more rows.
tall() {
    xdotool windowsize --sync "$id" 487 420
    settle
}

# 1. The README's picture, the window as it opens: "abstrakt" and Enter, the first word selected.
start
search abstrakt
click $first_row
shot window
stop

# 2. Starts (the search kind the window opens with): "abs" and Enter.
start
tall
search abs
shot search-starts
stop

# 3. Contains: the search kind's second item, "logie".
start
tall
pick $kind_box 1 2
search logie
shot search-contains
stop

# 4. Meaning: the third item, "nemoc"; the first entry found selected shows its meaning below.
start
tall
pick $kind_box 1 3
search nemoc
click $first_row
shot search-meaning
stop

# 5. The letter bar: a click on C lists the words under C, "č" and "ch" among them; the pointer stays on the letter.
start
tall
click "$(letter_x C)" 101
shot letter-c
stop

# 6. Page sizes: the letter A, then the page size box open on its sizes.
start
tall
click "$(letter_x A)" 101
click $page_size_box
shot page-size
xdotool key End Return
settle
# 7. 50 words a page: the range box open on the pages of A.
click $range_box
shot pages
xdotool key Escape
stop

if [ -n "$check" ]; then
    if [ ${#differing_pictures[@]} -gt 0 ]; then
        echo "$0: ${differing_pictures[*]} no longer show what the window does; make them again with" \
            "scripts/screenshots.sh (and look at them)" >&2
        exit 1
    fi
    echo "every picture of the window in docs/images matches the window of $build"
    exit 0
fi

# 8. The export read by another program: the full dictionary exported for StarDict readers and opened in
# GoldenDict, which finds "abúzus, abusus" by its second spelling (the export's .syn file). GoldenDict is not part
# of the set-up, since it brings some 76 Debian packages for this one picture; without it the picture in the
# folder is left as it is.
if ! command -v goldendict >/dev/null; then
    echo "goldendict.png: not made, GoldenDict is not installed (apt-get install goldendict)"
    exit 0
fi
gd=$work/goldendict
mkdir -p "$gd/dic"
"$build/bin/lexidor-export" --name "Slovník cizích slov" "$build/bin/lexidor.dat" "$gd/dic/cizi.ifo" >/dev/null
config=$gd/.config/goldendict/config
start_goldendict() {
    HOME=$gd XDG_CONFIG_HOME=$gd/.config XDG_DATA_HOME=$gd/.local/share XDG_CACHE_HOME=$gd/.cache goldendict \
        >"$work/goldendict.out" 2>&1 &
    app_pid=$!
    id=
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name '^GoldenDict$' 2>/dev/null | head -1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || {
        echo "$0: GoldenDict showed no window within 30 s: $(tail -5 "$work/goldendict.out")" >&2
        exit 1
    }
    settle
}
# Its first start writes the default configuration; then it reads only the export's folder, with the network
# dictionaries and the full-text index (whose progress note would cover the article) off.
start_goldendict
stop
[ -f "$config" ] || {
    echo "$0: GoldenDict wrote no configuration at $config" >&2
    exit 1
}
python3 - "$config" "$gd/dic" <<'PY'
import re, sys
path, folder = sys.argv[1], sys.argv[2]
with open(path, encoding="utf-8") as f:
    text = f.read()
text = re.sub(r"<paths>.*?</paths>", f'<paths><path recursive="0">{folder}</path></paths>', text, flags=re.S)
text = re.sub(r'(<mediawiki [^>]*enabled=")1"', r'\g<1>0"', text)
text = re.sub(r"(<fullTextSearch>.*?<enabled>)1(</enabled>)", r"\g<1>0\2", text, flags=re.S)
with open(path, "w", encoding="utf-8") as f:
    f.write(text)
PY
start_goldendict
xdotool windowfocus --sync "$id"
xdotool type --delay 30 abusus
xdotool key Return
sleep 2
settle
shot goldendict
stop
