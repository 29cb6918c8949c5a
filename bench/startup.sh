#!/usr/bin/env bash
# Start-up time and memory of build/Zelumo against a bare Qt window, side by
# side on a private Xvfb. Time runs from launch until the first top-level
# window is mapped (and so viewable: there is no window manager); memory is
# VmRSS once the window has been shown for a moment.
#
#   bench/startup.sh [RUNS] [BUILD_DIR] [EARLIER_PROGRAM]    (defaults: 15, build)
#
# EARLIER_PROGRAM, another build of the game (an earlier commit's, say), is
# measured in the same runs, for figures before and after a change.
#
# How many font faces are installed weighs on every window with text: with
# BENCH_FONT_PACKAGES="pkg ..." every program sees only the faces of those
# Debian packages (a private fontconfig), so that figures from machines with
# different fonts installed can be compared.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
runs=${1:-15}
build=$(cd "${2:-$here/build}" && pwd)
earlier=${3:+$(realpath "$3")}
timer="$build/bench/zelumo_map_timer"
game="$build/Zelumo"
bare="$build/bench/zelumo_bare_window"
for f in "$timer" "$game" "$bare" ${earlier:+"$earlier"}; do
  [ -x "$f" ] || { echo "missing $f: build first (cmake --build build)"; exit 1; }
done

. "$here/scripts/lib/x11.sh"
start_x
work=$(scratch)
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
. "$here/bench/fonts.sh"
bench_fonts "$work"
cd "$work"

# A generous limit: a busy machine can take seconds.
measure() { "$timer" --settle "${SETTLE_MS:-300}" --timeout 30000 -- "$@"; }

# Warm-up: page cache, font cache.
for _ in 1 2; do
  measure "$bare" >/dev/null; measure "$game" >/dev/null; measure "$bare" --text >/dev/null
  [ -z "$earlier" ] || measure "$earlier" >/dev/null
done

: >"$work/bare" ; : >"$work/game"; : >"$work/text"; : >"$work/earlier"
# Each round starts with the next program in turn: a program run just after
# another that loaded the same libraries and fonts finds more of them in the
# caches, and a fixed order would hand that to the same program every time.
order=(bare game text ${earlier:+earlier})
run_one() {
  case $1 in
    bare) measure "$bare" ;;
    game) measure "$game" ;;
    text) measure "$bare" --text ;;
    earlier) measure "$earlier" ;;
  esac >>"$work/$1"
}
for ((i = 0; i < runs; i++)); do
  for ((k = 0; k < ${#order[@]}; k++)); do
    run_one "${order[(i + k) % ${#order[@]}]}"
  done
done

median() {  # FIELD FILE
  sed -n "s/.*$1=\([0-9.]*\).*/\1/p" "$2" | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'
}
bt=$(median map_ms "$work/bare"); br=$(median rss_kb "$work/bare")
tt=$(median map_ms "$work/text")

echo "start-up, median of $runs runs each (after 2 warm-up runs), $(fc-list | wc -l) font faces installed"
printf '%-14s %10s %10s %10s\n' "" "map (ms)" "CPU (ms)" "RSS (MB)"
row() {  # NAME FILE
  awk -v n="$1" -v t="$(median map_ms "$2")" -v c="$(median cpu_ms "$2")" -v r="$(median rss_kb "$2")" \
    'BEGIN {printf "%-14s %10.1f %10.1f %10.1f\n", n, t, c, r/1024}'
}
row "bare window" "$work/bare"
row "bare + text" "$work/text"
row "Zelumo" "$work/game"
[ -z "$earlier" ] || row "earlier" "$work/earlier"
# Targets: time against a window with a menu and a label, which pays what
# any window with text pays (font database and engines, menu style);
# memory against the empty window.
verdict() {  # NAME FILE
  awk -v n="$1" -v gt="$(median map_ms "$2")" -v gc="$(median cpu_ms "$2")" -v gr="$(median rss_kb "$2")" \
    -v tt="$tt" -v tc="$(median cpu_ms "$work/text")" -v br="$br" -v bt="$bt" 'BEGIN {
    ratio = gt / tt; extra = (gr - br) / 1024
    printf "%s: time %.2f x bare + text (target <= 1.05): %s; CPU %.2f x; %.2f x bare\n", n, ratio,
      ratio <= 1.05 ? "met" : "MISSED", gc / tc, gt / bt
    printf "%s: memory %+.1f MB over bare (target <= +6.0 MB): %s\n", n, extra, extra <= 6 ? "met" : "MISSED"
  }'
}
# The same ratio round by round (each round's runs are seconds apart, so a
# machine that slows for a while slows both): how far it spreads.
spread() {  # NAME FILE
  paste -d' ' "$2" "$work/text" | sed -n 's/.*map_ms=\([0-9.]*\).*map_ms=\([0-9.]*\).*/\1 \2/p' |
    awk '{print $1 / $2}' | sort -g |
    awk -v n="$1" '{a[NR] = $1} END {
      printf "%s: time per round %.2f x bare + text (median; middle half %.2f to %.2f)\n", n,
        (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2), a[int((NR + 3) / 4)], a[int((3 * NR + 1) / 4)]
    }'
}
verdict Zelumo "$work/game"
spread Zelumo "$work/game"
[ -z "$earlier" ] || { verdict "earlier" "$work/earlier"; spread "earlier" "$work/earlier"; }
