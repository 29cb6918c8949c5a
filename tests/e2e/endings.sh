#!/usr/bin/env bash
# Sessions that end by a signal or by losing the display, with the real
# program, each with something in the way:
# - SIGTERM while the create-error box of a failed Quit is open, its cause
#   removed meanwhile: the one signal closes the box and saves;
# - SIGTERM with the high-score window open: the game ends and saves;
# - the X server killed while the result dialog holds a typed name: that
#   name reaches the file, and the program ends with 1;
# - SIGTERM when the save fails: the table goes to a rescue file, whose
#   path is printed, and the program ends with 1;
# - one SIGTERM while a Quit waits for another copy's lock on the folder
#   (flock, held on): the program ends within seconds, the table in a
#   rescue file, status 1.
# The programs run with a fixed wall clock, so their deals are known.
set -euo pipefail
program=$1
solver=$2
xrequest=$3
. "$(dirname "$0")/lib.sh"
pid=
holders=()
cleanup() {
  [ -z "${pid:-}" ] || kill "$pid" 2>/dev/null || true
  [ ${#holders[@]} -eq 0 ] || kill "${holders[@]}" 2>/dev/null || true
}
at_exit cleanup
start_x

when='2026-12-14 10:00:00'
seed=$(TZ=UTC date -d "$when" +%s)
mapfile -t games < <("$solver" "$seed" 1)
[ ${#games[@]} -eq 1 ] || fail "solver gave ${#games[@]} games"

run_game() {
  fake_clock "$when" "$program" 2>"$errors"
}

# win NAME [enter]: clicks the solution of the first deal, then names the
# result (name_result).
win() {
  # shellcheck disable=SC2086 # one square a word
  click_squares "$win" ${games[0]}
  name_result "$@"
}

# The program's own process, as its window names it.
program_pid() {
  local p
  p=$(xdotool getwindowpid "$win")
  [ -n "$p" ] && [ "$p" = "$pid" ] || fail "program pid: '$p', launched as $pid"
  echo "$p"
}

line() { sed -n "$(($1 + 1))p" Zelumo.Rnk | tr -d '\r'; }

# ---- SIGTERM while the error box of a failed Quit is open ----
cd "$(scratch)"
errors=$PWD.err
mkfifo Zelumo.Rnk
launch run_game
win "Boxed In" enter
menu_quit "$win"
# The box is titled as the main window is.
two_named() { [ "$(xdotool search --onlyvisible --name '^Zelumo$' | wc -l)" -ge 2 ]; }
wait_for 5 two_named || fail "no error box after a failed Quit"
shot error-box
rm Zelumo.Rnk
kill -TERM "$(program_pid)"
ended 10
[ "$(line 1)" = "Boxed In" ] || fail "after SIGTERM over the error box: '$(line 1)'"
echo "SIGTERM over the error box: saved ($SECONDS s)"

# ---- SIGTERM with the high-score window open ----
cd "$(scratch)"
errors=$PWD.err
launch run_game
menu_keys "$win" o s
wait_window '^High Score' 5 >/dev/null || fail "no high-score window"
kill -TERM "$(program_pid)"
ended 10
[ "$(line 0)" = "060" ] && [ "$(line 1)" = "Nuvrak Software" ] || fail "not the defaults after SIGTERM"
echo "SIGTERM over the high-score window: ended and saved ($SECONDS s)"

# ---- the display goes away while the result dialog holds a name ----
cd "$(scratch)"
errors=$PWD.err
launch run_game
win "Typed Only"
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=
code=0
wait_end "$pid" 10 || code=$?
kill -0 "$pid" 2>/dev/null && fail "still running without a display"
pid=
# The status says the display went, whichever way Qt ends the loop.
[ "$code" -eq 1 ] || fail "exit code $code after the display went, not 1"
[ "$(line 1)" = "Typed Only" ] || fail "first place after the display went: '$(line 1)'"
echo "display lost over the result dialog: the typed name kept ($SECONDS s)"

# ---- a save that fails at SIGTERM leaves a rescue file ----
start_x
cd "$(scratch)"
errors=$PWD.err
export XDG_STATE_HOME=$PWD/state
mkfifo Zelumo.Rnk
launch run_game
win "Rescued" enter
kill -TERM "$(program_pid)"
code=0
wait_end "$pid" 10 || code=$?
kill -0 "$pid" 2>/dev/null && fail "still running after SIGTERM"
pid=
[ "$code" -eq 1 ] || fail "exit code $code, not 1"
[ -p Zelumo.Rnk ] || fail "the FIFO was replaced"
rescue=$(ls "$XDG_STATE_HOME"/zelumo/Zelumo.Rnk.* 2>/dev/null | head -n1)
[ -n "$rescue" ] || fail "no rescue file; stderr: $(cat "$errors")"
grep -qF "$rescue" "$errors" || fail "the rescue file's path is not on stderr: $(cat "$errors")"
sed -n 2p "$rescue" | tr -d '\r' | grep -qx "Rescued" || fail "the rescue file lacks the result"
[ "$(tr -cd '\n' <"$rescue" | wc -c)" -eq 90 ] || fail "the rescue file is not a whole table"
echo "SIGTERM over a failed save: rescue file, status 1"

# ---- one SIGTERM while the Quit waits for another copy's lock ----
cd "$(scratch)"
errors=$PWD.err
export XDG_STATE_HOME=$PWD/state
# Another copy's save that does not end: the system's lock on the folder.
flock -o "$PWD" sh -c 'echo $$ >"$1"; exec sleep 300' sh "$PWD.holder" >/dev/null 2>&1 &
holders+=($!)
wait_for 5 test -s "$PWD.holder" || fail "the lock holder did not start"
holders+=("$(cat "$PWD.holder")")
launch run_game
win "Waited" enter
menu_quit "$win"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the Quit did not wait for the lock"
kill -TERM "$(program_pid)"
signalled=$SECONDS
code=0
wait_end "$pid" 8 || code=$?
kill -0 "$pid" 2>/dev/null && fail "still running 8 s after one SIGTERM during the lock wait"
pid=
kill "${holders[@]}"
holders=()
[ "$code" -eq 1 ] || fail "exit code $code, not 1; stderr: $(cat "$errors")"
[ ! -e Zelumo.Rnk ] || fail "the file was written while another copy held the lock"
rescue=$(ls "$XDG_STATE_HOME"/zelumo/Zelumo.Rnk.* 2>/dev/null | head -n1)
[ -n "$rescue" ] || fail "no rescue file; stderr: $(cat "$errors")"
sed -n 2p "$rescue" | tr -d '\r' | grep -qx "Waited" || fail "the rescue file lacks the result"
echo "one SIGTERM during the lock wait: ended in $((SECONDS - signalled)) s, rescue file, status 1"
echo "e2e endings: passed ($SECONDS s)"
