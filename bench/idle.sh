#!/usr/bin/env bash
# CPU time and wake-ups of the running game with its clock running, on a
# private Xvfb. Starts build/Zelumo, clicks two tiles (the first click of a
# game starts the clock) and samples /proc over SECONDS (default 60).
#
#   bench/idle.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
secs=${1:-60}
build=$(cd "${2:-$here/build}" && pwd)
game="$build/Zelumo"
[ -x "$game" ] || { echo "missing $game: build first"; exit 1; }

. "$here/tests/e2e/lib.sh"
start_x
work=$(scratch)
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
cd "$work"
"$game" &
pid=$!
at_exit 'kill $pid 2>/dev/null'
id=$(wait_window '^Zelumo$' 5) || { echo "the window did not show"; exit 1; }
# The menu bar's height, above the 233 client rows, places the board.
eval "$(xdotool getwindowgeometry --shell "$id")"
menu=$((HEIGHT - 233))
click_squares "$id" 1,1 2,1
xdotool mousemove --window "$id" 300 300  # off the window
sleep 1.5

hz=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }  # utime + stime, ticks
switches() {  # voluntary context switches (sleeps) of every thread
  cat /proc/"$pid"/task/*/status | awk '/^voluntary_ctxt_switches/ {s += $2} END {print s}'
}
threads() { ls /proc/"$pid"/task | wc -l; }
per_thread() {
  for t in /proc/"$pid"/task/*; do
    printf '%s %s\n' "$(cat "$t/comm")" "$(awk '/^voluntary_ctxt_switches/ {s += $2} END {print s}' "$t/status")"
  done
}
c0=$(cpu); s0=$(switches); t0=$(date +%s.%N); per_thread >"$work/before"
sleep "$secs"
c1=$(cpu); s1=$(switches); t1=$(date +%s.%N); per_thread >"$work/after"
echo "idle with the clock running, over $(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f", b - a}') s ($(threads) threads)"
awk -v c="$((c1 - c0))" -v hz="$hz" -v s="$secs" 'BEGIN {
  ms = c * 1000 / hz
  printf "CPU time        %.0f ms (%.3f %% of one core; resolution %.0f ms)\n", ms, ms / (s * 10), 1000 / hz
}'
awk -v w="$((s1 - s0))" -v s="$secs" 'BEGIN {printf "wake-ups        %d voluntary context switches, %.2f per second (target about 1: one tick a second)\n", w, w / s}'
paste "$work/before" "$work/after" | awk -v s="$secs" '{printf "  thread %-16s %.2f per second\n", $1, ($4 - $2) / s}'
