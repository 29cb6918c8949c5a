#!/usr/bin/env bash
# A whole game won from the keyboard alone, as a player without a mouse
# plays it: Tab into the board, the arrow keys to a tile, Space or Enter to
# click it. The program runs with a fixed wall clock, so its deal is known;
# the solver gives the squares to click, and the keys walk there from the
# square the focus is on (it stays on its square when the tile there
# slides). The pointer never moves: it is parked outside the window first.
# The name is typed into the result dialog and the game quit by the menu's
# keys; the ranking file holds the result.
set -euo pipefail
program=$1
solver=$2
. "$(dirname "$0")/lib.sh"
start_x

work=$(scratch)
cd "$work"
when='2026-12-14 10:00:00'
seed=$(TZ=UTC date -d "$when" +%s)
mapfile -t games < <("$solver" "$seed" 1)
[ ${#games[@]} -eq 1 ] || fail "solver gave ${#games[@]} games"

xdotool mousemove 1200 1000
launch fake_clock "$when" "$program"
focus_window "$win"
pointer() { xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | tr '\n' ' '; }
parked=$(pointer)

# The keys of the whole game: Tab in, then for each square the arrows from
# the last one and a click, Space and Enter in turn.
keys=(Tab)
col=1 row=1 n=0
# shellcheck disable=SC2086 # one square a word
for sq in ${games[0]}; do
  c=${sq%,*} r=${sq#*,}
  while [ "$col" -lt "$c" ]; do keys+=(Right); col=$((col + 1)); done
  while [ "$col" -gt "$c" ]; do keys+=(Left); col=$((col - 1)); done
  while [ "$row" -lt "$r" ]; do keys+=(Down); row=$((row + 1)); done
  while [ "$row" -gt "$r" ]; do keys+=(Up); row=$((row - 1)); done
  if [ $((n % 2)) -eq 0 ]; then keys+=(space); else keys+=(Return); fi
  n=$((n + 1))
done
echo "$n clicks in ${#keys[@]} keys"
# Sent to the focused window as a keyboard's would be, a quick typist's
# pace apart, so the clock keeps ticking between them.
xdotool key --delay 15 "${keys[@]}"

dialog=$(wait_window '^\(\^v\^\)/ Congratulations!$' 10) || fail "no result dialog after the keyboard game"
shot keys-result
[ "$(pointer)" = "$parked" ] || fail "the pointer moved: $(pointer)"
focus_window "$dialog"
xdotool key Tab
xdotool type --delay 30 "Keys Only"
xdotool key Return
wait_gone 'Congratulations' || fail "result dialog still open"

menu_quit "$win"
ended
grep -q $'^Keys Only\r$' Zelumo.Rnk || fail "the keyboard game's result is not in the ranking file"
echo "e2e keys: passed ($n clicks from the keyboard)"
