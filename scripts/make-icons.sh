#!/usr/bin/env bash
# Renders assets/zelumo.svg to the PNG sizes the desktop asks for, into
# assets/icons/. The PNGs are checked in, so that building needs neither
# rsvg-convert nor Qt's SVG module; run this after changing the SVG (the
# test icons_current says when they are out of date).
#   make-icons.sh [OUT_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/assets/icons}"
# The sizes: ZELUMO_ICON_SIZES of the top CMakeLists.txt.
sizes=$(sed -n 's/^set(ZELUMO_ICON_SIZES \([0-9 ]*\))$/\1/p' "$here/CMakeLists.txt")
[ -n "$sizes" ] || { echo "no set(ZELUMO_ICON_SIZES ...) line in CMakeLists.txt" >&2; exit 1; }
mkdir -p "$out"
for size in $sizes; do
  rsvg-convert -w "$size" -h "$size" "$here/assets/zelumo.svg" -o "$out/zelumo-$size.png"
done
