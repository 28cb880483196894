#!/bin/bash
# Regenerates every bitmap in resources/pictures and resources/icons from the SVG sources in resources/art.
# The bitmaps are committed, so building the program never needs this script; run it after editing an SVG.
# Needs rsvg-convert (librsvg2-bin), convert (imagemagick), icotool (icoutils) and the Liberation fonts.
# The output is deterministic: metadata and timestamps are stripped, so two runs give identical files.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" librsvg2-bin imagemagick icoutils fonts-liberation2
art=$root/resources/art
pictures=$root/resources/pictures
icons=$root/resources/icons/hicolor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$pictures"

# Icons are drawn on the pixel grid; rendering them without anti-aliasing keeps every edge one pixel wide and
# leaves only the SVG's own colours, which the 16-colour palette then holds exactly.
printf '* { shape-rendering: crispEdges; }\n' >"$work/crisp.css"

# The 16 colours of the classic Windows palette, the palette of the 4-bit icon images.
palette=(000000 800000 008000 808000 000080 800080 008080 c0c0c0
         808080 ff0000 00ff00 ffff00 0000ff ff00ff 00ffff ffffff)
palette_args=()
for colour in "${palette[@]}"; do palette_args+=("xc:#$colour"); done
convert "${palette_args[@]}" +append "$work/palette.png"

png_options=(-strip -define 'png:exclude-chunks=date,time')

# render SVG OUTPUT WIDTH HEIGHT [crisp]: a raw RGBA rendering.
render() {
    local style=()
    if [ "${5:-}" = crisp ]; then style=(-s "$work/crisp.css"); fi
    rsvg-convert "${style[@]}" -w "$3" -h "$4" -o "$2" "$1"
}

# jpeg SVG OUTPUT WIDTH HEIGHT: a picture on white, with full-resolution colour so that thin strokes stay sharp.
jpeg() {
    render "$1" "$work/jpeg.png" "$3" "$4"
    convert "$work/jpeg.png" -background white -alpha remove -alpha off -strip \
        -sampling-factor 1x1 -quality 95 "$2"
}

# full_colour SVG OUTPUT WIDTH HEIGHT [crisp]: a 32-bit PNG with alpha.
full_colour() {
    render "$1" "$work/full.png" "$3" "$4" "${5:-}"
    convert "$work/full.png" "${png_options[@]}" "PNG32:$2"
}

# mask INPUT OUTPUT: the 1-bit transparency mask of an icon image.
mask() {
    convert "$1" -alpha extract -threshold 50% "$2"
}

# with_mask COLOURS MASK OUTPUT: the colours made fully opaque or fully transparent by the mask.
with_mask() {
    convert "$1" "$2" -alpha off -compose CopyOpacity -composite "${png_options[@]}" "PNG32:$3"
}

# sixteen_colours SVG OUTPUT SIZE: an icon image in the 16-colour palette, for icotool to store at 4 bits.
sixteen_colours() {
    render "$1" "$work/ico.png" "$3" "$3" crisp
    convert "$work/ico.png" -alpha off -dither None -remap "$work/palette.png" "$work/ico-colours.png"
    mask "$work/ico.png" "$work/ico-mask.png"
    with_mask "$work/ico-colours.png" "$work/ico-mask.png" "$2"
}

# monochrome SVG OUTPUT SIZE: a black-and-white icon image, for icotool to store at 1 bit. Blue faces turn white
# first: by lightness alone they would go black and melt into their black outlines.
monochrome() {
    render "$1" "$work/mono.png" "$3" "$3" crisp
    convert "$work/mono.png" -alpha off -fill white -opaque '#0000ff' -colorspace Gray -threshold 50% \
        -type TrueColor "$work/mono-colours.png"
    mask "$work/mono.png" "$work/mono-mask.png"
    with_mask "$work/mono-colours.png" "$work/mono-mask.png" "$2"
}

# Formula pictures and the logo, and their double-size versions for a device pixel ratio of 2.
jpeg "$art/formula1.svg" "$pictures/formula1.jpg" 61 26
jpeg "$art/formula1.svg" "$pictures/formula1@2x.jpg" 122 52
jpeg "$art/formula2.svg" "$pictures/formula2.jpg" 67 26
jpeg "$art/formula2.svg" "$pictures/formula2@2x.jpg" 134 52
jpeg "$art/formula3.svg" "$pictures/formula3.jpg" 53 43
jpeg "$art/formula3.svg" "$pictures/formula3@2x.jpg" 106 86
jpeg "$art/logo.svg" "$pictures/logo.jpg" 97 22
jpeg "$art/logo.svg" "$pictures/logo@2x.jpg" 194 44

# Info icon: 48, 16 and 32 pixels, in that order.
sixteen_colours "$art/info.svg" "$work/info-48.png" 48
sixteen_colours "$art/info-16.svg" "$work/info-16.png" 16
sixteen_colours "$art/info.svg" "$work/info-32.png" 32
icotool -c -o "$pictures/info.ico" "$work/info-48.png" "$work/info-16.png" "$work/info-32.png"
full_colour "$art/info.svg" "$pictures/info@2x.png" 64 64

# ENTER arrow.
sixteen_colours "$art/enter.svg" "$work/enter-32.png" 32
icotool -c -o "$pictures/enter.ico" "$work/enter-32.png"
full_colour "$art/enter.svg" "$pictures/enter@2x.png" 64 64

# Program icon: the monochrome image first, then the 16-colour one.
monochrome "$art/sandrel.svg" "$work/sandrel-mono.png" 32
sixteen_colours "$art/sandrel.svg" "$work/sandrel-32.png" 32
icotool -c -o "$pictures/sandrel.ico" "$work/sandrel-mono.png" "$work/sandrel-32.png"
full_colour "$art/sandrel.svg" "$pictures/sandrel@2x.png" 64 64

# Desktop icons. The 16 and 32 pixel ones keep the pixel-grid drawing sharp; the other sizes are smooth.
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$icons/${size}x${size}/apps"
    case $size in
        16) full_colour "$art/sandrel-16.svg" "$icons/16x16/apps/sandrel.png" 16 16 crisp ;;
        32) full_colour "$art/sandrel.svg" "$icons/32x32/apps/sandrel.png" 32 32 crisp ;;
        *) full_colour "$art/sandrel.svg" "$icons/${size}x${size}/apps/sandrel.png" "$size" "$size" ;;
    esac
done
mkdir -p "$icons/scalable/apps"
cp "$art/sandrel.svg" "$icons/scalable/apps/sandrel.svg"
