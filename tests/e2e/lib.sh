# Shared by the end-to-end tests: helpers around xdotool for the real
# program, on top of scripts/lib/x11.sh (start_x [--wm], stop_x, scratch,
# at_exit, wait_window, wait_end). Source it; it adds launch, shot, fail,
# menu_quit, ended and, for a real window manager, frame_of.

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/x11.sh"

E2E_ARTIFACTS="${E2E_ARTIFACTS:-$(pwd)/e2e-artifacts}"
mkdir -p "$E2E_ARTIFACTS"

# frame_of WINDOW: sets FX FY FW FH, the outer rectangle of the window's
# frame on the root, from the client's place and _NET_FRAME_EXTENTS.
frame_of() {
  local info l r t b ext
  info=$(xwininfo -id "$1")
  local cx cy cw ch
  cx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  cy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  cw=$(sed -n 's/.*Width: *//p' <<<"$info")
  ch=$(sed -n 's/.*Height: *//p' <<<"$info")
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  IFS=, read -r l r t b <<<"${ext:-0,0,0,0}"
  FX=$((cx - l)); FY=$((cy - t)); FW=$((cw + l + r)); FH=$((ch + t + b))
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
