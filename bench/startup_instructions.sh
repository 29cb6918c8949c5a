#!/usr/bin/env bash
# Instructions each program runs until its first window is painted and on
# screen (callgrind, the profile dumped after Qt's first paint and flush):
# build/Zelumo against the bare Qt window and the bare window with a menu
# and a label, the Qt programs every window pays for; no other program is
# run. Unlike times, the counts hardly move on a busy machine.
# "main thread" is the work on the way to the window; "all threads" adds
# what other threads did meanwhile (the game reads the font list on one).
#
#   bench/startup_instructions.sh [BUILD_DIR] [EARLIER_PROGRAM]   (default: build)
#
# EARLIER_PROGRAM, another build of the game, is counted too;
# BENCH_FONT_PACKAGES as for startup.sh.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build=$(cd "${1:-$here/build}" && pwd)
earlier=${2:+$(realpath "$2")}
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 1; }
game="$build/Zelumo"
bare="$build/bench/zelumo_bare_window"
for f in "$game" "$bare" ${earlier:+"$earlier"}; do
  [ -x "$f" ] || { echo "missing $f: build first (cmake --build build)"; exit 1; }
done

. "$here/scripts/lib/x11.sh"
. "$here/bench/fonts.sh"
start_x
work=$(scratch)
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
bench_fonts "$work"
cd "$work"

# paint_count OPTION PROGRAM ARGS...: millions of instructions until the
# first paint, with callgrind's OPTION.
paint_count() {
  local out option=$1
  shift
  out=$(mktemp -p "$work" cg.XXXXXX)
  valgrind --tool=callgrind "$option" --dump-after='QWidgetRepaintManager::paintAndFlush*' \
    --callgrind-out-file="$out" "$@" >/dev/null 2>&1 &
  local pid=$! i file
  for ((i = 0; i < 1200; i++)); do
    file=$(ls "$out".1 "$out".1-01 2>/dev/null | head -n 1)
    [ -n "$file" ] && grep -q '^totals:' "$file" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$file" ] && [ -s "$file" ] || { echo "no paint from $*" >&2; exit 1; }
  sed -n 's/^totals: *//p' "$file" | awk '{printf "%.1f", $1 / 1e6}'
}
# count PROGRAM ARGS...: "MAIN ALL", the main thread's count and all threads'.
count() {
  echo "$(paint_count --separate-threads=yes "$@") $(paint_count --separate-threads=no "$@")"
}
# The first run fills the caches (font caches of a private fontconfig).
count "$bare" --text >/dev/null
b=$(count "$bare"); t=$(count "$bare" --text); g=$(count "$game")
echo "instructions until the first window is on screen, $(fc-list | wc -l) font faces installed"
printf '%-14s %12s %12s\n' "" "main thread" "all threads"
row() { printf '%-14s %12s %12s\n' "$1" $2; }
row "bare window" "$b"; row "bare + text" "$t"; row "Zelumo" "$g"
ratio() { awk -v p="$2" -v t="$t" -v n="$1" 'BEGIN {split(p, a, " "); split(t, b, " "); printf "%s: %.2f x bare + text on the main thread, %.2f x in all\n", n, a[1] / b[1], a[2] / b[2]}'; }
ratio Zelumo "$g"
# Target: the game's own work on the way to its window, less than what any
# Qt window with a menu and a label pays.
awk -v p="$g" -v t="$t" 'BEGIN {split(p, a, " "); split(t, b, " "); r = a[1] / b[1]
  printf "Zelumo: main thread %.2f x bare + text (target <= 0.95): %s\n", r, r <= 0.95 ? "met" : "MISSED"}'
if [ -n "$earlier" ]; then
  e=$(count "$earlier")
  row "earlier" "$e"
  ratio earlier "$e"
fi
