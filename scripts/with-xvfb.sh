#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, then stops that display:
#   scripts/with-xvfb.sh COMMAND [ARGS...]
# The server picks a free display itself (-displayfd) and names it once it listens, so a run never lands on a
# display whose last server is still going away, nor on one that another run has just taken. The command sees the
# display in DISPLAY; the script ends with the command's exit status, after the server has ended. The screen is
# 1280x1024x24 unless LEXIDOR_XVFB_SCREEN says otherwise.
set -uo pipefail
if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

dir=$(mktemp -d)
xvfb_pid=
command_pid=
stop_server() {
    if [ -n "$command_pid" ]; then
        kill "$command_pid" 2>/dev/null
        wait "$command_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    fi
    rm -rf "$dir"
}
trap stop_server EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Only clients holding this run's cookie get in, as with any X server of a session.
cookie=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
export XAUTHORITY=$dir/Xauthority
# The server takes every cookie of its file whatever display an entry names; the clients' entry follows below,
# once the display is known.
touch "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
mkfifo "$dir/display"
# The server writes the display's number to descriptor 3 when it is ready; it ends the descriptor if it fails.
Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 "${LEXIDOR_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
    3>"$dir/display" 2>"$dir/server.log" </dev/null &
xvfb_pid=$!
number=
read -r -t 30 number <"$dir/display"
if ! [[ $number =~ ^[0-9]+$ ]]; then
    echo "$0: the X server did not start:" >&2
    cat "$dir/server.log" >&2
    exit 1
fi
export DISPLAY=:$number
xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"

# Listening is not yet answering: wait until a client gets through.
for _ in $(seq 100); do
    if xdpyinfo >/dev/null 2>&1; then
        break
    fi
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "$0: the X server on $DISPLAY ended at start:" >&2
        cat "$dir/server.log" >&2
        exit 1
    fi
    sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || {
    echo "$0: the X server on $DISPLAY accepts no connection" >&2
    exit 1
}

# In the background, so that a stop request (a test's time-out) is acted on at once and ends the command too.
"$@" <&0 &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
exit "$status"
