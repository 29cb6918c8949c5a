#!/usr/bin/env bash
# Start-up time and memory of build/Zelumo against a bare Qt window, side by
# side on a private Xvfb. Time runs from launch until the first top-level
# window is mapped (and so viewable: there is no window manager); memory is
# VmRSS once the window has been shown for a moment.
#
#   bench/startup.sh [RUNS] [BUILD_DIR]        (defaults: 15, build)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
runs=${1:-15}
build=$(cd "${2:-$here/build}" && pwd)
timer="$build/bench/zelumo_map_timer"
game="$build/Zelumo"
bare="$build/bench/zelumo_bare_window"
for f in "$timer" "$game" "$bare"; do
  [ -x "$f" ] || { echo "missing $f: build first (cmake --build build)"; exit 1; }
done

. "$here/scripts/lib/x11.sh"
start_x
work=$(scratch)
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
cd "$work"

measure() { "$timer" --settle "${SETTLE_MS:-300}" -- "$@"; }

# Warm-up: page cache, font cache.
for _ in 1 2; do measure "$bare" >/dev/null; measure "$game" >/dev/null; measure "$bare" --text >/dev/null; done

: >"$work/bare" ; : >"$work/game"; : >"$work/text"
for ((i = 0; i < runs; i++)); do
  measure "$bare" >>"$work/bare"
  measure "$game" >>"$work/game"
  measure "$bare" --text >>"$work/text"
done

median() {  # FIELD FILE
  sed -n "s/.*$1=\([0-9.]*\).*/\1/p" "$2" | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'
}
bt=$(median map_ms "$work/bare"); gt=$(median map_ms "$work/game")
br=$(median rss_kb "$work/bare"); gr=$(median rss_kb "$work/game")
tt=$(median map_ms "$work/text"); tr=$(median rss_kb "$work/text")

echo "start-up, median of $runs runs each (after 2 warm-up runs)"
printf '%-14s %10s %10s\n' "" "map (ms)" "RSS (MB)"
awk -v t="$bt" -v r="$br" 'BEGIN {printf "%-14s %10.1f %10.1f\n", "bare window", t, r/1024}'
awk -v t="$tt" -v r="$tr" 'BEGIN {printf "%-14s %10.1f %10.1f\n", "bare + text", t, r/1024}'
awk -v t="$gt" -v r="$gr" 'BEGIN {printf "%-14s %10.1f %10.1f\n", "Zelumo", t, r/1024}'
awk -v bt="$bt" -v gt="$gt" -v br="$br" -v gr="$gr" 'BEGIN {
  ratio = gt / bt; extra = (gr - br) / 1024
  printf "time ratio     %.2f x bare   (target <= 1.30): %s\n", ratio, ratio <= 1.3 ? "met" : "MISSED"
  printf "extra memory   %+.1f MB      (target <= +8.0 MB): %s\n", extra, extra <= 8 ? "met" : "MISSED"
}'
# What a window with a menu and a label pays anyway (font database and engines,
# menu style), for telling the program's own cost from Qt's.
awk -v tt="$tt" -v gt="$gt" -v tr="$tr" -v gr="$gr" 'BEGIN {
  printf "against bare + text: %.2f x time, %+.1f MB\n", gt / tt, (gr - tr) / 1024
}'
