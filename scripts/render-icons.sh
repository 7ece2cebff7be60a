#!/usr/bin/env bash
# Renders the hicolor PNG icons kept in data/icons/hicolor from their sources:
# the pixel drawings for 16, 22 and 24, the window's own 32 x 32 XPM for 32
# (so menu and window show the same image there), and the SVG for 48 and up.
# Needs rsvg-convert (librsvg2-bin) and convert (imagemagick). With --check it
# renders into a temporary folder and fails when the kept files differ.
set -euo pipefail
cd "$(dirname "$0")/.."

id=org.cryptarithm.Cryptarithm
icons=data/icons
out=$icons/hicolor
if [ "${1:-}" = --check ]; then
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
fi

from_xpm() { # size source
    mkdir -p "$out/$1x$1/apps"
    # No time chunks, so the output is the same from run to run.
    convert "$2" -strip -define png:exclude-chunks=date,time "PNG32:$out/$1x$1/apps/$id.png"
}
from_xpm 16 "$icons/cryptarithm-16.xpm"
from_xpm 22 "$icons/cryptarithm-22.xpm"
from_xpm 24 "$icons/cryptarithm-24.xpm"
from_xpm 32 app/resources/cryptarithm.xpm
for size in 48 64 128 256; do
    mkdir -p "$out/${size}x$size/apps"
    rsvg-convert -w "$size" -h "$size" "$icons/$id.svg" -o "$out/${size}x$size/apps/$id.png"
done

if [ "${1:-}" = --check ]; then
    diff -r "$out" "$icons/hicolor" && echo "icons are up to date with their sources"
fi
