#!/usr/bin/env bash
# The PNG icons in assets/icons/ are what scripts/make-icons.sh makes of
# assets/zelumo.svg now: nobody changed the design and forgot them.
#   icons.sh SOURCE_DIR
set -euo pipefail
src=$1
for tool in rsvg-convert compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
done
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
bash "$src/scripts/make-icons.sh" "$fresh"
fails=0
for png in "$fresh"/*.png; do
  name=$(basename "$png")
  if [ ! -f "$src/assets/icons/$name" ]; then
    echo "FAIL: assets/icons/$name is missing"; fails=$((fails + 1)); continue
  fi
  # Pixels, not bytes: another librsvg may write the same picture differently.
  differ=$(compare -metric AE -fuzz 2% "$png" "$src/assets/icons/$name" null: 2>&1 || true)
  [ "$differ" = 0 ] || { echo "FAIL: assets/icons/$name differs from the SVG by $differ pixels"; fails=$((fails + 1)); }
done
[ "$(ls "$src/assets/icons" | wc -l)" -eq "$(ls "$fresh" | wc -l)" ] || { echo "FAIL: stray files in assets/icons"; fails=$((fails + 1)); }
[ "$fails" -eq 0 ] || exit 1
echo "icons match the SVG"
