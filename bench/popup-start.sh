#!/usr/bin/env bash
# The popup's start against the window's, on the same dictionary and the same display: from the start of each
# program to its window mapped (told by x11_probe watch at the MapNotify), interleaved run by run, then the
# medians, their ratio (the popup's goal: at most 1.2 times the window's) and each program's peak memory
# (/usr/bin/time; the popup's goal: at most 64 MB). Timings count only on a quiet machine: the script prints
# uptime beside them.
#
#   bench/popup-start.sh [BUILD_DIR] [RUNS]      (default build/release, 20 runs of each)
#
# Needs a release build with its end-to-end tests' probe (build/release/bin/x11_probe), Xvfb, xclip, xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${LEXIDOR_BENCH_ON_XVFB:-}" ]; then
    export LEXIDOR_BENCH_ON_XVFB=1
    exec scripts/with-xvfb.sh "$0" "$@"
fi
build=${1:-build/release}
runs=${2:-20}
for program in lexidor lexidor-popup x11_probe lexidor.dat; do
    [ -e "$build/bin/$program" ] || {
        echo "popup-start.sh: no $build/bin/$program (cmake --build --preset release)" >&2
        exit 1
    }
done
work=$(mktemp -d)
probe_pid=
app_pid=
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$probe_pid" ]; then kill "$probe_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
# Both read the lexidor.dat beside them; the popup asks no folder of the user's.
cp "$build/bin/lexidor" "$build/bin/lexidor-popup" "$build/bin/lexidor.dat" "$work/"
export XDG_DATA_HOME=$work/no-user-dictionaries
word=abstrakce
printf '%s' "$word" | xclip -selection primary -i
window_title='Lexidor cizích slov - [by Brelk]'
popup_title="$word – Lexidor cizích slov"

mkfifo "$work/mapped"
"$build/bin/x11_probe" watch >"$work/mapped" &
probe_pid=$!
exec 3<"$work/mapped"
read -r ready <&3
[ "$ready" = ready ] || {
    echo "popup-start.sh: x11_probe watch said \"$ready\"" >&2
    exit 1
}

# Starts a program and waits for its window: prints the milliseconds, sets window and app_pid.
until_mapped() { # <title> <program...>
    local title=$1 start kind id name
    shift
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 &
    app_pid=$!
    while read -r -t 60 kind id name <&3; do
        if [ "$kind" = mapped ] && [ "$name" = "$title" ]; then
            window=$id
            awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'
            return 0
        fi
    done
    echo "popup-start.sh: no window \"$title\" within 60 s" >&2
    exit 1
}
ended() {
    wait "$app_pid" || true
    app_pid=
}

: >"$work/window.ms"
: >"$work/popup.ms"
for _ in $(seq "$runs"); do
    until_mapped "$window_title" "$work/lexidor" >>"$work/window.ms"
    "$build/bin/x11_probe" close "$window"
    ended
    until_mapped "$popup_title" "$work/lexidor-popup" >>"$work/popup.ms"
    xdotool key Escape
    ended
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
window_ms=$(median "$work/window.ms")
popup_ms=$(median "$work/popup.ms")

/usr/bin/time -f %M -o "$work/window.kb" "$work/lexidor" >/dev/null 2>&1 &
app_pid=$!
sleep 3
"$build/bin/x11_probe" close "$(xdotool search --name "^${window_title//[/\\[}\$" | head -1)"
ended
/usr/bin/time -f %M -o "$work/popup.kb" "$work/lexidor-popup" >/dev/null 2>&1 &
app_pid=$!
sleep 2
xdotool key Escape
ended

echo "dictionary: $(wc -l <"$work/lexidor.dat") lines; $runs runs of each, interleaved; uptime: $(uptime)"
echo "start to mapped window, median: window $window_ms ms, popup $popup_ms ms"
awk -v p="$popup_ms" -v w="$window_ms" 'BEGIN { printf "ratio popup/window: %.2f (goal <= 1.20)\n", p / w }'
echo "peak memory (max RSS): window $(($(cat "$work/window.kb") / 1024)) MB, popup $(($(cat "$work/popup.kb") / 1024)) MB (goal <= 64 MB)"
