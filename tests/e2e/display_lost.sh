#!/usr/bin/env bash
# The X server stopped at random moments of start-up, under twm, again and
# again: the game may end with an error status, never by a signal (a write
# to the dead socket must fail, not raise SIGPIPE), so the display-lost
# save always gets its turn. A server gone between the game's own check
# for a display and Qt's connection leaves Qt no platform to start: the
# game then ends with status 1, as where no display answers; such runs are
# counted.
set -euo pipefail
program=$1
runs=${ZELUMO_DISPLAY_LOST_RUNS:-40}
. "$(dirname "$0")/lib.sh"
pid=
at_exit '[ -z "${pid:-}" ] || kill -9 "$pid" 2>/dev/null || true'
command -v twm >/dev/null || { echo "SKIP: twm is not installed"; exit 77; }
# twm sets no property to wait for: a second to settle, as it needs.
export X11_WM_PROBE="sleep 1"

signalled=0
unstarted=0
codes=()
for ((run = 1; run <= runs; run++)); do
  start_x --wm twm
  cd "$(scratch)"
  "$program" 2>"$PWD.err" &
  pid=$!
  # Anywhere in the first seconds: before the connection, while the window
  # is made and mapped (about 0.1 to 0.6 s here), and with it shown.
  ms=$((RANDOM % ${ZELUMO_DISPLAY_LOST_MS:-2500}))
  sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
  kill "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
  code=0
  wait_end "$pid" 15 || code=$?
  if [ "$code" = 124 ]; then fail "run $run: still running 15 s after the display went"; fi
  pid=
  codes+=("$code")
  if grep -q 'no Qt platform plugin could be initialized' "$PWD.err"; then
    unstarted=$((unstarted + 1))
    [ "$code" = 1 ] || fail "run $run: Qt could not start its platform, and the game ended with $code, not 1"
  fi
  if ((code > 128)); then
    echo "run $run: ended by signal $((code - 128))"
    signalled=$((signalled + 1))
  fi
  stop_x
done
echo "$runs runs, $unstarted where Qt could not start its platform; exit codes: $(printf '%s\n' "${codes[@]}" | sort | uniq -c | awk '{printf "%s×%s ", $1, $2}')"
[ "$signalled" = 0 ] || fail "$signalled of $runs runs ended by a signal"
echo "PASS: no run of $runs ended by a signal"
