# shellcheck shell=bash
# shellcheck disable=SC2154  # work, artifacts and app_pid are set by the sourcing script
# Shared by the end-to-end scripts, which source it: the virtual display, failures that keep the case's
# screenshots, the program's exit, the program folder's fingerprint and the rows of the result list as a
# screenshot shows them. The sourcing script sets case_name, work (a scratch folder), artifacts and app_pid, and
# may set case_label (how its cases are named in messages and artefact folders; default: case_name).

with_xvfb=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)/with-xvfb.sh

# Runs the calling script again on an X display of its own, once: on_xvfb "$0" "$@"
on_xvfb() {
    if [ -z "${LEXIDOR_E2E_ON_XVFB:-}" ]; then
        export LEXIDOR_E2E_ON_XVFB=1
        exec "$with_xvfb" "$@"
    fi
}

# On failure the case's screenshots are kept as artefacts, to see what the window showed.
fail() {
    local label=${case_label:-$case_name}
    echo "FAIL [$label]: $*" >&2
    if compgen -G "$work/*.png" >/dev/null; then
        mkdir -p "$artifacts/failed-$label"
        cp "$work"/*.png "$artifacts/failed-$label/"
        echo "screenshots: $artifacts/failed-$label" >&2
    fi
    exit 1
}
note() { echo "[${case_label:-$case_name}] $*"; }

wait_exit() { # -> sets exit_code
    # shellcheck disable=SC2034  # read by the sourcing script
    for _ in $(seq 600); do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            exit_code=0
            wait "$app_pid" || exit_code=$?
            app_pid=
            return 0
        fi
        sleep 0.05
    done
    fail "the program did not end within 30 s"
}

# File content and modification time (nanoseconds), and the folder's listing: nothing may be written.
fingerprint() { # <dir>
    (cd "$1" && sha256sum lexidor.dat && stat -c '%n %s %y' lexidor.dat && ls -A)
}

shot() { # <window-id> <png>
    import -window "$1" "$2" || fail "screenshot of window $1 failed"
}

# Bands of text in the result list (window area 2,122 483x108; 3,123 481x106 inside its one-pixel frame, whose
# edges would make one dark band of the whole list), one "first last" line each, top to bottom: the column header
# and every visible row; y counts from the top of the list, frame included. Words without descenders keep the text of neighbouring rows apart. A row
# count is "bands now minus the bands of the empty list".
text_bands() { # <png>
    convert "$1" -crop 481x106+3+123 +repage -colorspace Gray -threshold 35% -negate -scale '1x106!' -depth 16 txt:- |
        awk -F'[,:() ]+' 'NR > 1 { dark = $4 + 0 > 0; y = $2 + 1
            if (dark && start < 0) start = y
            if (!dark && start >= 0) { print start, y - 1; start = -1 } }
            BEGIN { start = -1 } END { if (start >= 0) print start, 106 }'
}
count_rows() { text_bands "$1" | wc -l; }
