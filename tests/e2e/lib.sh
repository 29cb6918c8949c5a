# Shared by the end-to-end tests: helpers around xdotool for the real
# program, on top of scripts/lib/x11.sh (start_x [--wm], stop_x, scratch,
# at_exit, wait_window, wait_end). Source it; it adds launch, shot, fail,
# menu_quit, ended and, for a real window manager, frame_of.

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/x11.sh"

E2E_ARTIFACTS="${E2E_ARTIFACTS:-$(pwd)/e2e-artifacts}"
mkdir -p "$E2E_ARTIFACTS"

# frame_of WINDOW: sets FX FY FW FH, the outer rectangle of the window's
# frame on the root: the client's place grown by _NET_FRAME_EXTENTS where
# the manager sets them, else the manager's frame window (twm's), the
# client's ancestor that is a child of the root, border included.
frame_of() {
  local info l r t b ext w=$1 parent root bw
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  if [ -z "$ext" ]; then
    root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    while parent=$(xwininfo -tree -id "$w" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
      [ -n "$parent" ] && [ "$parent" != "$root" ]; do
      w=$parent
    done
  fi
  info=$(xwininfo -id "$w")
  local cx cy cw ch
  # The outer corner, border included.
  cx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  cy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  cw=$(sed -n 's/.*Width: *//p' <<<"$info")
  ch=$(sed -n 's/.*Height: *//p' <<<"$info")
  bw=$(sed -n 's/.*Border width: *//p' <<<"$info")
  IFS=, read -r l r t b <<<"${ext:-0,0,0,0}"
  FX=$((cx - l)); FY=$((cy - t)); FW=$((cw + 2 * bw + l + r)); FH=$((ch + 2 * bw + t + b))
}

# launch COMMAND...: starts the program in the background (pid), waits for
# its main window (win) and reads its geometry (X, Y, WIDTH, HEIGHT); menu
# is the height of the menu bar above the 233 client rows.
launch() {
  "$@" &
  pid=$!
  win=$(wait_window '^Zelumo$' 15) || fail "no window named Zelumo"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  menu=$((HEIGHT - 233))
}

shot() { import -window root "$E2E_ARTIFACTS/$1.png" 2>/dev/null || true; }

fail() {
  echo "FAIL: $*"
  shot "failure-$(date +%s)"
  exit 1
}

# menu_quit WINDOW: Game > Quit by access letters, as a keyboard would.
# Without a window manager the window must be given the focus first.
menu_quit() {
  xdotool windowfocus "$1"
  sleep 0.1
  xdotool key alt+g
  sleep 0.3
  xdotool key q
}

# ended [SECONDS]: waits for the program $pid to end; fails unless it ended
# with code 0. Clears pid.
ended() {
  local code=0
  wait_end "$pid" "${1:-5}" || code=$?
  kill -0 "$pid" 2>/dev/null && fail "still running after Quit"
  pid=
  [ "$code" -eq 0 ] || fail "exit code $code"
}
