#!/usr/bin/env bash
# Instructions each program runs until its first window is painted and on
# screen (callgrind, the profile dumped after Qt's first paint and flush):
# build/Zelumo against the bare Qt window and the bare window with a menu
# and a label. Unlike times, the counts hardly move on a busy machine.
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

# count PROGRAM ARGS...: millions of instructions until the first paint.
count() {
  local out
  out=$(mktemp -p "$work" cg.XXXXXX)
  valgrind --tool=callgrind --dump-after='QWidgetRepaintManager::paintAndFlush*' \
    --callgrind-out-file="$out" "$@" >/dev/null 2>&1 &
  local pid=$! i
  for ((i = 0; i < 1200; i++)); do
    [ -s "$out.1" ] && grep -q '^totals:' "$out.1" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -s "$out.1" ] || { echo "no paint from $*" >&2; exit 1; }
  sed -n 's/^totals: *//p' "$out.1" | awk '{printf "%.1f", $1 / 1e6}'
}
# The first run fills the caches (font caches of a private fontconfig).
count "$bare" --text >/dev/null
b=$(count "$bare"); t=$(count "$bare" --text); g=$(count "$game")
echo "instructions until the first window is on screen, $(fc-list | wc -l) font faces installed"
printf '%-14s %12s\n' "" "millions"
printf '%-14s %12s\n' "bare window" "$b" "bare + text" "$t" "Zelumo" "$g"
awk -v g="$g" -v t="$t" 'BEGIN {printf "Zelumo: %.2f x bare + text\n", g / t}'
if [ -n "$earlier" ]; then
  e=$(count "$earlier")
  printf '%-14s %12s\n' "earlier" "$e"
  awk -v e="$e" -v t="$t" 'BEGIN {printf "earlier: %.2f x bare + text\n", e / t}'
fi
