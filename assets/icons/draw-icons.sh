#!/usr/bin/env bash
# Draws the window's pictures and the application icon with ImageMagick and writes the .ico files beside
# this script. Every shape is drawn here (no fonts, no borrowed artwork), so the output is reproducible.
#
# Each picture is drawn 8 times larger than its final size and averaged down with a box filter: that gives
# clean antialiased edges without the ringing of sharper filters. Shapes are written in "design units" (the
# final pixel grid: 24 for the buttons, 48 for the magnifier, 16 for the ball) and scaled by MVG's `scale`,
# which scales stroke widths too.
#
# Usage: assets/icons/draw-icons.sh            (needs `convert` from ImageMagick 6.9 or later)
# Writes the .ico files and the application icon's large sizes lexidor-128.png and lexidor-256.png.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

S=8 # supersampling factor

# scale_of <final pixels> <design units> -> MVG scale factor at the supersampled size
scale_of() { awk -v n="$1" -v u="$2" -v s="$S" 'BEGIN { printf "%.6f", n * s / u }'; }

# Finishes a supersampled drawing: average it down and store it as 8-bit RGBA so that the icon writer
# emits a 32-bit image (colour + alpha) together with its 1-bit mask.
shrink() { # <in.png> <pixels> <out.png>
    convert "$1" -filter Box -resize "$2x$2" -depth 8 -define png:color-type=6 "PNG32:$3"
}

# A round glossy button with a white symbol, drawn on the 24-unit grid.
button() { # <pixels> <light> <dark> <rim> <symbol MVG> <out.png>
    local n=$1 light=$2 dark=$3 rim=$4 symbol=$5 out=$6
    local w=$((n * S)) k
    k=$(scale_of "$n" 24)
    convert -size "${w}x${w}" xc:none \
        \( -size "${w}x${w}" xc:none -fill "rgba(0,0,0,0.40)" \
        -draw "scale $k,$k circle 12,12.7 12,1.7" -channel RGBA -blur "0x$((S * n / 24))" +channel \) -compose over -composite \
        \( -size "${w}x${w}" gradient:"$light-$dark" -alpha set \
        \( -size "${w}x${w}" xc:none -fill white -draw "scale $k,$k circle 12,12 12,1.2" \) \
        -compose DstIn -composite \) -compose over -composite \
        -fill none -stroke "$rim" -draw "scale $k,$k stroke-width 0.8 circle 12,12 12,1.6" \
        \( -size "${w}x$((w / 2))" gradient:"rgba(255,255,255,0.85)-rgba(255,255,255,0.08)" \
        -background none -extent "${w}x${w}" \
        \( -size "${w}x${w}" xc:none -fill white -draw "scale $k,$k ellipse 12,7.4 7.4,4.9 0,360" \) \
        -compose DstIn -composite \) -compose over -composite \
        \( -size "${w}x${w}" xc:none -fill white -stroke white -draw "scale $k,$k $symbol" -write mpr:symbol +delete \) \
        \( mpr:symbol -fill black -colorize 100 -channel A -evaluate multiply 0.30 +channel \) \
        -geometry "+0+$((S * n * 7 / 240))" -compose over -composite \
        mpr:symbol -geometry +0+0 -compose over -composite \
        "$tmp/big.png"
    shrink "$tmp/big.png" "$n" "$out"
}

# Symbols on the 24-unit grid, drawn in the current fill and stroke colours (once as shadow, once in white).
# The arrows get an outline with round joins to soften their corners.
arrow_left="stroke-width 0.9 stroke-linejoin round
  polygon 5.6,12 11.8,5.9 11.8,9.7 18.4,9.7 18.4,14.3 11.8,14.3 11.8,18.1"
arrow_right="stroke-width 0.9 stroke-linejoin round
  polygon 18.4,12 12.2,5.9 12.2,9.7 5.6,9.7 5.6,14.3 12.2,14.3 12.2,18.1"
# A capital I with serifs, so that it cannot be read as a lower-case l or a bar.
letter_i="stroke none rectangle 8.9,5.3 15.1,7.3 rectangle 10.9,5.3 13.1,18.7 rectangle 8.9,16.7 15.1,18.7"
# Thick curves as a row of overlapping discs: ImageMagick 6 fills in the wrong area when it strokes a wide open
# Bezier path, and discs give round ends for free.
# brush <radius> <x0 y0 x1 y1 x2 y2 x3 y3>... -> MVG discs along the cubic Bezier segments
brush() {
    local r=$1
    shift
    printf '%s\n' "$@" | awk -v r="$r" '{
        for (i = 0; i <= 48; i++) {
            t = i / 48; u = 1 - t
            x = u*u*u*$1 + 3*u*u*t*$3 + 3*u*t*t*$5 + t*t*t*$7
            y = u*u*u*$2 + 3*u*u*t*$4 + 3*u*t*t*$6 + t*t*t*$8
            printf "circle %.3f,%.3f %.3f,%.3f ", x, y, x + r, y
        }
    }'
}
# The question mark: a hook over a short stem, and its dot.
question="stroke none $(brush 1.35 \
    "8.7 9.1 8.7 6.5 10.3 5.0 12.2 5.0" \
    "12.2 5.0 14.3 5.0 15.8 6.4 15.8 8.5" \
    "15.8 8.5 15.8 10.5 14.3 11.2 13.2 12.1" \
    "13.2 12.1 12.4 12.8 12.1 13.4 12.1 14.6") circle 12.1,18.3 12.1,16.7"

# Colour sets: light top, dark bottom, rim.
green=("#8fe07a" "#1e8a1a" "#145c12")
blue=("#7cc0ff" "#0b57c2" "#083d87")

button 24 "${green[@]}" "$arrow_left" "$tmp/imgFirst.png"
button 24 "${blue[@]}" "$arrow_left" "$tmp/imgPrevious.png"
button 24 "${blue[@]}" "$arrow_right" "$tmp/imgNext.png"
button 24 "${green[@]}" "$arrow_right" "$tmp/imgLast.png"
button 24 "${blue[@]}" "$letter_i" "$tmp/imgInfo.png"
for n in 64 48 32 24 16; do
    button "$n" "${blue[@]}" "$question" "$tmp/app$n.png"
done
# The desktop's large sizes, drawn at their own size rather than scaled up from 64: PNGs beside the .ico, which
# keeps the sizes a window title and the Windows loader use. Supersampled 4 times: plenty at this size.
for n in 128 256; do
    S=4 button "$n" "${blue[@]}" "$question" "$here/lexidor-$n.png.tmp"
    convert "$here/lexidor-$n.png.tmp" -strip -define png:exclude-chunks=date,time "PNG32:$here/lexidor-$n.png"
    rm "$here/lexidor-$n.png.tmp"
done

# The magnifying glass on a 48-unit grid: a tinted lens in a metal ring, a collar and a wooden handle.
magnifier() { # <out.png>
    local n=48 w=$((48 * S)) k
    k=$(scale_of 48 48)
    local handle="stroke-linecap round fill none
      stroke '#4a2c12' stroke-width 7.6 line 30.5,30.5 41.5,41.5
      stroke '#8a5628' stroke-width 4.2 line 30.0,30.0 41.0,41.0
      stroke '#b97d45' stroke-width 1.4 line 30.2,29.0 40.4,39.2
      stroke-linecap butt stroke '#5b6168' stroke-width 7.0 line 27.2,27.2 31.4,31.4
      stroke '#c9cfd5' stroke-width 2.0 line 27.6,26.2 31.0,29.6"
    convert -size "${w}x${w}" xc:none \
        \( -size "${w}x${w}" xc:none -draw "scale $k,$k $handle" \
        -fill black -draw "scale $k,$k circle 19,19 19,4.5" \
        -channel A -evaluate multiply 0.35 +channel -channel RGB -evaluate set 0 +channel \
        -channel RGBA -blur "0x$((S * 2))" +channel -virtual-pixel transparent -distort SRT "0,0 1 0 $((S * 2)),$((S * 2))" \) -compose over -composite \
        -draw "scale $k,$k $handle" \
        \( -size "${w}x${w}" -define gradient:center=$((13 * S)),$((12 * S)) -define gradient:radii=$((22 * S)),$((22 * S)) \
        radial-gradient:"rgba(236,248,255,0.80)-rgba(96,160,214,0.70)" \
        \( -size "${w}x${w}" xc:none -fill white -draw "scale $k,$k circle 19,19 19,6" \) \
        -compose DstIn -composite \) -compose over -composite \
        -fill none -stroke "#3b4148" -draw "scale $k,$k stroke-width 3.8 circle 19,19 19,4.9" \
        -stroke "#aab2ba" -draw "scale $k,$k stroke-width 1.1 circle 19,19 19,4.4" \
        -stroke "#e8edf1" -draw "scale $k,$k stroke-width 0.8 path 'M 9.0,14.0 A 11,11 0 0 1 14.0,9.0'" \
        -stroke "rgba(255,255,255,0.90)" -draw "scale $k,$k stroke-width 2.2 stroke-linecap round
            path 'M 11.2,17.4 A 8,8 0 0 1 17.4,11.2'" \
        "$tmp/big.png"
    shrink "$tmp/big.png" "$n" "$1"
}
magnifier "$tmp/imgFind.png"

# The small green ball of the result list, on a 16-unit grid, lit from the top left.
ball() { # <out.png>
    local n=16 w=$((16 * S)) k
    k=$(scale_of 16 16)
    convert -size "${w}x${w}" xc:none \
        \( -size "${w}x${w}" xc:none -fill "rgba(0,0,0,0.35)" -draw "scale $k,$k circle 8.3,8.8 8.3,2.6" \
        -channel RGBA -blur "0x$S" +channel \) -compose over -composite \
        \( -size "${w}x${w}" -define gradient:center=$((6 * S)),$((5 * S)) -define gradient:radii=$((10 * S)),$((10 * S)) \
        radial-gradient:"#e2ffb8-#1a7d10" -alpha set \
        \( -size "${w}x${w}" xc:none -fill white -draw "scale $k,$k circle 8,8 8,1.6" \) \
        -compose DstIn -composite \) -compose over -composite \
        -fill none -stroke "#0f4a09" -draw "scale $k,$k stroke-width 0.6 circle 8,8 8,1.9" \
        \( -size "${w}x${w}" -define gradient:center=$((49 * S / 8)),$((5 * S)) \
        -define gradient:radii=$((3 * S)),$((2 * S)) radial-gradient:"rgba(255,255,255,0.95)-rgba(255,255,255,0)" \) \
        -compose over -composite \
        "$tmp/big.png"
    shrink "$tmp/big.png" "$n" "$1"
}
ball "$tmp/list.png"

for name in imgFind imgFirst imgPrevious imgNext imgLast imgInfo list; do
    convert "$tmp/$name.png" "$here/$name.ico"
done
convert "$tmp"/app64.png "$tmp"/app48.png "$tmp"/app32.png "$tmp"/app24.png "$tmp"/app16.png "$here/lexidor.ico"

# Enlarged previews for a look at the result: LEXIDOR_ICON_PREVIEW=dir assets/icons/draw-icons.sh
if [ -n "${LEXIDOR_ICON_PREVIEW:-}" ]; then
    mkdir -p "$LEXIDOR_ICON_PREVIEW"
    for f in "$tmp"/*.png; do
        [ "$(basename "$f")" = big.png ] && continue
        convert "$f" -background "#d4d0c8" -flatten -filter point -resize 800% "$LEXIDOR_ICON_PREVIEW/$(basename "$f")"
    done
fi
