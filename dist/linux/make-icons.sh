#!/usr/bin/env bash
# Writes the hicolor PNG icons of the desktop entry from the application icon assets/icons/lexidor.ico.
#
#   dist/linux/make-icons.sh ICO OUTDIR [PNG...]  -> OUTDIR/hicolor/<n>x<n>/apps/lexidor.png for n = 16 ... 256
#
# The pictures are those of the icon and the PNGs given (the large sizes, which the .ico leaves out). Each size
# comes from a picture of that size when there is one; otherwise from the smallest larger picture scaled down,
# and only when there is none larger, from the largest one scaled up. They are drawn by
# assets/icons/draw-icons.sh; a picture added there at a new size is used here as it is.
# Needs `convert` and `identify` from ImageMagick. Writes nothing unless every size succeeds.
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 ICO OUTDIR [PNG...]" >&2; exit 1; }
ico=$1
out=$2
shift 2
sizes=(16 22 24 32 48 64 128 256)

# "width source" per picture, e.g. "64 lexidor.ico[0]" or "256 lexidor-256.png".
mapfile -t frames < <(identify -format "%w ${ico}[%p]\n" "$ico")
[ ${#frames[@]} -gt 0 ] || { echo "$0: $ico holds no pictures" >&2; exit 1; }
for png in "$@"; do
    frames+=("$(identify -format '%w' "$png") $png")
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for n in "${sizes[@]}"; do
    exact="" larger="" largerWidth=0 largest="" largestWidth=0
    for frame in "${frames[@]}"; do
        read -r width index <<<"$frame"
        if [ "$width" -eq "$n" ]; then exact=$index; fi
        if [ "$width" -gt "$n" ] && { [ -z "$larger" ] || [ "$width" -lt "$largerWidth" ]; }; then
            larger=$index largerWidth=$width
        fi
        if [ "$width" -gt "$largestWidth" ]; then largest=$index largestWidth=$width; fi
    done
    if [ -n "$exact" ]; then
        args=("$exact")
    elif [ -n "$larger" ]; then
        args=("$larger" -filter Lanczos -resize "${n}x${n}")
    else
        args=("$largest" -filter Mitchell -resize "${n}x${n}")
    fi
    mkdir -p "$tmp/hicolor/${n}x${n}/apps"
    # No time stamps in the PNGs, so that the same icon gives the same bytes.
    convert "${args[@]}" -strip -define png:exclude-chunks=date,time "PNG32:$tmp/hicolor/${n}x${n}/apps/lexidor.png"
    got=$(identify -format '%wx%h' "$tmp/hicolor/${n}x${n}/apps/lexidor.png")
    [ "$got" = "${n}x${n}" ] || { echo "$0: made a ${got} picture for ${n}x${n}" >&2; exit 1; }
done

mkdir -p "$out"
rm -rf "$out/hicolor"
mv "$tmp/hicolor" "$out/hicolor"
