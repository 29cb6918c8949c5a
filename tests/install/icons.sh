#!/usr/bin/env bash
# The PNG icons in assets/icons/ are what scripts/make-icons.sh makes of
# assets/zelumo.svg now: nobody changed the design and forgot them.
#   icons.sh SOURCE_DIR
set -euo pipefail
src=$1
for tool in rsvg-convert compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fresh=$work/icons

# differing A B: how many pixels of A and B differ beyond a small fuzz
# (pixels, not bytes: another librsvg may write the same picture
# differently). ImageMagick 6 prints the count ("0"), 7 the count and its
# share of the picture ("0 (0)"); anything else is an error.
differing() {
  local said code=0 n
  said=$(compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1) || code=$?
  n=$(sed -n 's/^\([0-9][0-9.e+]*\)\( ([0-9.e+-]*)\)\{0,1\}$/\1/p' <<<"$said")
  [ "$code" -le 1 ] && [ -n "$n" ] || { echo "FAIL: compare $1 $2 ended with $code: $said" >&2; return 1; }
  awk -v n="$n" 'BEGIN { printf "%d\n", n }'
}

bash "$src/scripts/make-icons.sh" "$fresh"
# The comparison sees a difference where there is one: the smallest icon
# drawn all in one colour.
echo '* { fill: #ff00ff !important; stroke: #ff00ff !important; }' >"$work/magenta.css"
rsvg-convert -w 16 -h 16 -s "$work/magenta.css" "$src/assets/zelumo.svg" -o "$work/magenta.png"
control=$(differing "$work/magenta.png" "$fresh/zelumo-16.png")
[ "$control" -gt 0 ] || { echo "FAIL: the icon drawn in magenta compares equal to the icon"; exit 1; }

fails=0
for png in "$fresh"/*.png; do
  name=$(basename "$png")
  if [ ! -f "$src/assets/icons/$name" ]; then
    echo "FAIL: assets/icons/$name is missing"; fails=$((fails + 1)); continue
  fi
  differ=$(differing "$png" "$src/assets/icons/$name") || { fails=$((fails + 1)); continue; }
  [ "$differ" -eq 0 ] || { echo "FAIL: assets/icons/$name differs from the SVG by $differ pixels"; fails=$((fails + 1)); }
done
[ "$(ls "$src/assets/icons" | wc -l)" -eq "$(ls "$fresh" | wc -l)" ] || { echo "FAIL: stray files in assets/icons"; fails=$((fails + 1)); }
[ "$fails" -eq 0 ] || exit 1
echo "icons match the SVG (and $control of 256 pixels differ in magenta)"
