#!/usr/bin/env bash
# Sessions that end otherwise than one copy's Quit, with the real program:
# - two copies of the game in one folder, started before either quits, each
#   win a game; after both quit the file holds both results in their places;
# - a copy wins a game, wins another whose result dialog is still open, and
#   gets SIGTERM: both results reach the file and the program ends with 0;
#   SIGHUP and SIGINT close it the same way;
# - a copy wins a game and the X server goes away: the result reaches the
#   file before the program ends, with 1.
# The programs run with a fixed wall clock, so their deals are known.
set -euo pipefail
program=$1
solver=$2
xrequest=$3
. "$(dirname "$0")/lib.sh"
pid=
others=()
cleanup() {
  local p
  for p in ${pid:-} ${others[@]+"${others[@]}"}; do kill "$p" 2>/dev/null || true; done
}
at_exit cleanup
start_x

when='2026-12-14 10:00:00'
seed=$(TZ=UTC date -d "$when" +%s)
mapfile -t games < <("$solver" "$seed" 2)
[ ${#games[@]} -eq 2 ] || fail "solver gave ${#games[@]} games"

run_game() {
  fake_clock "$when" "$program"
}

# win WINDOW GAME NAME [enter]: clicks the solution of deal GAME, then
# names the result (name_result).
win() {
  xdotool windowraise "$1"
  # shellcheck disable=SC2086 # one square a word
  click_squares "$1" ${games[$2]}
  name_result "$3" "${4:-}"
}

# The file: 90 lines with CR LF; line N (from 0) without its CR.
check_file() {
  [ -f Zelumo.Rnk ] || fail "no ranking file"
  [ "$(tr -cd '\n' <Zelumo.Rnk | wc -c)" -eq 90 ] || fail "not 90 lines"
  grep -c $'\r$' Zelumo.Rnk | grep -qx 90 || fail "a line without CR LF"
}
line() { sed -n "$(($1 + 1))p" Zelumo.Rnk | tr -d '\r'; }

# Easy's first two places hold the names given, in the order of their
# times (a later equal time goes below), and the defaults follow.
two_on_top() {
  local a=$1 b=$2 t1 t2
  t1=$(line 0) t2=$(line 3)
  [[ $t1 =~ ^[0-9]{3}$ && $t2 =~ ^[0-9]{3}$ ]] || fail "time texts $t1 $t2"
  [ "$((10#$t1))" -le "$((10#$t2))" ] || fail "order: $t1 before $t2"
  { [ "$(line 1)" = "$a" ] && [ "$(line 4)" = "$b" ]; } || { [ "$(line 1)" = "$b" ] && [ "$(line 4)" = "$a" ]; } ||
    fail "names on top: '$(line 1)', '$(line 4)'"
  [ "$(line 2)" = "2026/12/14" ] && [ "$(line 5)" = "2026/12/14" ] || fail "dates: $(line 2) $(line 5)"
  [ "$(line 6)" = "060" ] && [ "$(line 7)" = "Nuvrak Software" ] || fail "third place: $(line 6) $(line 7)"
  [ "$(line 27)" = "130" ] || fail "tenth place: $(line 27)"
  [ "$(line 30)" = "080" ] && [ "$(line 60)" = "100" ] || fail "other levels touched"
}

# ---- two copies in one folder ----
cd "$(scratch)"
launch run_game
first_pid=$pid first_win=$win
run_game &
second_pid=$!
others=("$first_pid" "$second_pid")
second_win=
other_window() {
  second_win=$(xdotool search --onlyvisible --name '^Zelumo$' 2>/dev/null | grep -vx "$first_win" | head -n1 || true)
  [ -n "$second_win" ]
}
wait_for 15 other_window || fail "no second window"
# Side by side: the second copy to the top left corner.
xdotool windowmove "$second_win" 0 0
at_origin() { [ "$(xdotool getwindowgeometry "$second_win" | sed -n 's/ *Position: \([0-9]*,[0-9]*\).*/\1/p')" = 0,0 ]; }
wait_for 3 at_origin || fail "the second copy did not move aside"
shot copies

win "$first_win" 0 "First Copy" enter
win "$second_win" 0 "Second Copy" enter
# Both quit; the one that quits last must not drop the other's result.
pid=$first_pid
menu_quit "$first_win"
ended
pid=$second_pid
menu_quit "$second_win"
ended
others=()
check_file
two_on_top "First Copy" "Second Copy"
echo "two copies: both results kept"

# ---- SIGTERM with a result dialog open ----
cd "$(scratch)"
launch run_game
win "$win" 0 "Before Term" enter
win "$win" 1 "In Dialog"
# The program's own process, as its window names it.
target=$(xdotool getwindowpid "$win")
[ -n "$target" ] && [ "$target" = "$pid" ] || fail "program pid: '$target', launched as $pid"
kill -TERM "$target"
ended 10
check_file
two_on_top "Before Term" "In Dialog"
echo "SIGTERM: both results kept"

# SIGHUP and SIGINT close the same way: the close writes the file, the
# program ends with 0.
for sig in HUP INT; do
  cd "$(scratch)"
  launch run_game
  target=$(xdotool getwindowpid "$win")
  kill -"$sig" "$target"
  ended 10
  check_file
  [ "$(line 0)" = "060" ] && [ "$(line 1)" = "Nuvrak Software" ] || fail "SIG$sig: not the defaults"
done
echo "SIGHUP, SIGINT: closed the normal way"

# ---- the display goes away ----
cd "$(scratch)"
launch run_game
win "$win" 0 "Last Light" enter
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=
code=0
wait_end "$pid" 10 || code=$?
kill -0 "$pid" 2>/dev/null && fail "still running without a display"
pid=
# The status says the display went, whichever way Qt ends the loop.
[ "$code" -eq 1 ] || fail "exit code $code after the display went, not 1"
check_file
[ "$(line 1)" = "Last Light" ] || fail "first place after the display went: '$(line 1)'"
[ "$(line 3)" = "060" ] || fail "second place: $(line 3)"
echo "e2e sessions: passed"
