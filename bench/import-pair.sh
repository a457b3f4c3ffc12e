#!/usr/bin/env bash
# Times two builds of lexidor-import against each other on the same dictionaries, in pairs (old, new, old, new...),
# so that a change of the machine's load hits both alike: the fastest of RUNS runs each (seconds of wall time) and
# the peak memory (max RSS, KB), and whether the two wrote the same bytes and the same summary. The load average
# is printed first and last: the seconds only count when it stays below 1.5.
#   bench/import-pair.sh OLD_BIN NEW_BIN [DICT...]     (default: deu-eng, eng-ces and GCIDE from /usr/share/dictd)
#   RUNS=5 (default)
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
dictionaries=("$@")
if [ ${#dictionaries[@]} -eq 0 ]; then
    dictionaries=(/usr/share/dictd/freedict-deu-eng.index /usr/share/dictd/freedict-eng-ces.index
        /usr/share/dictd/gcide.index)
fi
runs=${RUNS:-5}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

uptime
printf '%-22s %9s %9s %10s %10s  %s\n' dictionary "old s" "new s" "old KB" "new KB" output
for source in "${dictionaries[@]}"; do
    best_old=999999 best_new=999999 peak_old=0 peak_new=0
    for ((i = 0; i < runs; i++)); do
        for side in old new; do
            bin=$old
            [ $side = new ] && bin=$new
            /usr/bin/time -f '%e %M' -o "$tmp/time" "$bin/lexidor-import" --force "$source" "$tmp/$side.dat" \
                >"$tmp/$side.summary"
            read -r seconds peak <"$tmp/time"
            if [ $side = old ]; then
                best_old=$(python3 -c "print(min($best_old, $seconds))")
                peak_old=$((peak > peak_old ? peak : peak_old))
            else
                best_new=$(python3 -c "print(min($best_new, $seconds))")
                peak_new=$((peak > peak_new ? peak : peak_new))
            fi
        done
    done
    same=different
    if cmp -s "$tmp/old.dat" "$tmp/new.dat" &&
        diff -q <(grep -v '^Wrote' "$tmp/old.summary") <(grep -v '^Wrote' "$tmp/new.summary") >/dev/null; then
        same=same
    fi
    printf '%-22s %9s %9s %10s %10s  %s\n' "$(basename "${source%.*}")" "$best_old" "$best_new" "$peak_old" \
        "$peak_new" "$same"
done
uptime
