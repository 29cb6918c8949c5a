# Shared by the end-to-end tests: a private Xvfb and helpers around xdotool.
# Source it; it defines start_x, stop_x, wait_window, launch, shot, fail,
# menu_quit, ended and, for a real window manager, frame_of.
# start_x --wm runs openbox on the display too (skips with 77 without it).

E2E_ARTIFACTS="${E2E_ARTIFACTS:-$(pwd)/e2e-artifacts}"
mkdir -p "$E2E_ARTIFACTS"

start_x() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local n
  read -r -t 10 n <"$fifo" || { echo "Xvfb did not start"; exit 1; }
  rm -f "$fifo"
  export DISPLAY=":$n"
  export XDG_RUNTIME_DIR
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  if [ "${1:-}" = --wm ]; then
    command -v openbox >/dev/null || { echo "SKIP: openbox is not installed"; stop_x; exit 77; }
    HOME="$XDG_RUNTIME_DIR" openbox --sm-disable >/dev/null 2>&1 &
    WM_PID=$!
    # Ready once it lists what it supports on the root window (its check
    # window comes a moment earlier), frame extents asked in advance among them.
    local i
    for ((i = 0; i < 200; i++)); do
      xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_REQUEST_FRAME_EXTENTS && return 0
      sleep 0.05
    done
    echo "openbox did not start"; exit 1
  fi
}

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

stop_x() {
  # Either may have ended already; under set -e a failed kill must not end the caller.
  if [ -n "${WM_PID:-}" ]; then kill "$WM_PID" 2>/dev/null || true; fi
  if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}

# wait_window REGEX [SECONDS]: prints the id of the first visible window whose name matches.
wait_window() {
  local name=$1 limit=${2:-10} i id
  for ((i = 0; i < limit * 20; i++)); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  return 1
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
  local i code=0
  for ((i = 0; i < ${1:-5} * 20; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && fail "still running after Quit"
  wait "$pid" || code=$?
  pid=
  [ "$code" -eq 0 ] || fail "exit code $code"
}
