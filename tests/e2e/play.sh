#!/usr/bin/env bash
# The real program under Xvfb: the window appears centred, a click on the
# board starts the clock, and Game > Quit ends the program with code 0.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.sh"
start_x

work=$(scratch)
cd "$work"
launch "$program"
[ "$WIDTH" -eq 209 ] || fail "window width $WIDTH"
[ "$X" -eq $(((1280 - WIDTH) / 2)) ] || fail "not centred: x=$X"

# The clock's digits, before and after clicking two neighbouring cells
# (one of them at least is a tile): they change within 2.2 s.
clock() { import -window "$win" -crop 46x27+158+$((menu + 2)) +repage "$work/clock-$1.png"; }
ticked() {
  clock after
  local diff
  diff=$(compare -metric AE "$work/clock-before.png" "$work/clock-after.png" null: 2>&1 || true)
  [ "${diff%% *}" != "0" ]
}
clock before
click_squares "$win" 1,1 2,1
wait_for 2.2 ticked || fail "the clock did not start"
shot play

menu_quit "$win"
ended
echo "e2e play: passed"
