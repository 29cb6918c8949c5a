# Shared by the end-to-end tests (and the benchmarks and screenshot that run
# the real program): helpers around xdotool for the real
# program, on top of scripts/lib/x11.sh (start_x [--wm], stop_x, scratch,
# at_exit, wait_window, wait_gone, wait_end). Source it; it adds
#   launch, shot, fail, ended          the program and its end
#   click_squares, square_at           clicks on the board
#   wait_for, holds, focus_window      waits for a condition
#   menu_keys, menu_mouse, menu_quit   menu commands
#   name_result                        the result dialog after a win
# and, for a real window manager, frame_of.

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/x11.sh"

E2E_ARTIFACTS="${E2E_ARTIFACTS:-$(pwd)/e2e-artifacts}"

# fake_clock WHEN COMMAND...: runs COMMAND in this process (exec) with its
# wall clock stopped at WHEN, UTC: libfaketime preloaded as the faketime
# tool preloads it (ahead of a sanitizer's runtime, which is told to let
# that be). Only the wall clock is faked: a faked monotonic clock would stop
# the program's timers, and faked files' times make fontconfig find every
# cache stale (a font folder changed "in the future") and rebuild them at
# each start. Not the tool itself: it keeps a semaphore named by its process
# id in /dev/shm, left behind when it is killed, and a later run that gets
# the same id fails to start.
fake_clock() {
  local when=$1
  shift
  TZ=UTC FAKETIME="$when" FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    LD_PRELOAD="/usr/\$LIB/faketime/libfaketime.so.1${LD_PRELOAD:+:$LD_PRELOAD}" exec "$@"
}

# The board as laid out in the client area below the menu bar ($menu rows,
# from launch): the container at 8,32, its one-pixel bevel, 48-pixel squares.
BOARD_LEFT=8 BOARD_TOP=32 SQUARE=48

# square_at COL ROW: sets SX SY, the window-relative centre of a square.
square_at() {
  SX=$((BOARD_LEFT + 1 + ($1 - 1) * SQUARE + SQUARE / 2))
  SY=$((${menu:?launch first} + BOARD_TOP + 1 + ($2 - 1) * SQUARE + SQUARE / 2))
}

# click_squares WINDOW COL,ROW...: clicks the squares in turn, all in one
# xdotool call; the X server keeps the clicks in order. A pause between
# clicks, as a quick player's, leaves the program time for its clock: a
# flood of clicks would hold back its ticks.
click_squares() {
  local w=$1 sq args=()
  shift
  for sq in "$@"; do
    square_at "${sq%,*}" "${sq#*,}"
    [ ${#args[@]} -eq 0 ] || args+=(sleep 0.1)
    args+=(mousemove --window "$w" "$SX" "$SY" click --delay 0 1)
  done
  [ ${#args[@]} -eq 0 ] || xdotool "${args[@]}"
}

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

shot() {
  mkdir -p "$E2E_ARTIFACTS"
  import -window root "$E2E_ARTIFACTS/$1.png" 2>/dev/null || true
}

fail() {
  echo "FAIL: $*"
  shot "failure-$(date +%s)"
  exit 1
}

# wait_for SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds,
# for at most SECONDS (fractions too); returns 1 if it never did.
wait_for() {
  local polls i
  polls=$(awk -v s="$1" 'BEGIN { printf "%d", s * 20 }')
  shift
  for ((i = 0; i < polls; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  "$@"
}

# holds SECONDS COMMAND...: COMMAND still succeeds after SECONDS of asking;
# returns 1 as soon as it fails. For what must not happen, such as a window
# closing on a key that should do nothing.
holds() {
  local polls i
  polls=$(awk -v s="$1" 'BEGIN { printf "%d", s * 20 }')
  shift
  for ((i = 0; i < polls; i++)); do
    "$@" || return 1
    sleep 0.05
  done
  "$@"
}

# focus_window WINDOW: gives it the keyboard focus and waits until it has it
# (2 s at most; without a window manager it comes at once).
focus_window() {
  xdotool windowfocus "$1" 2>/dev/null || true
  wait_for 2 e2e_has_focus "$1" || true
}
e2e_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# menu_popup: prints the open popup menu, a visible override-redirect window
# of the program's class other than $win; waits up to 3 s for one.
menu_popup() { wait_for 3 e2e_find_popup; }
e2e_find_popup() {
  local id
  for id in $(xdotool search --onlyvisible --class '^Zelumo$' 2>/dev/null); do
    [ "$id" != "$win" ] || continue
    xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && { echo "$id"; return 0; }
  done
  return 1
}
e2e_unmapped() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# menu_keys WINDOW LETTER ITEM: a menu command by access letters, as a
# keyboard gives it (Alt+LETTER, then ITEM); returns once the menu has
# closed, which it does as the command runs. Tries twice, in case the first
# keys reached a window that was still giving up the focus.
menu_keys() {
  local w=$1 popup
  for _ in 1 2; do
    focus_window "$w"
    xdotool key "alt+$2"
    popup=$(menu_popup) && break
  done
  [ -n "$popup" ] || fail "Alt+$2 opened no menu"
  xdotool key "$3"
  wait_for 3 e2e_unmapped "$popup" || fail "the menu stayed open after $3"
}

# menu_mouse TITLE_X ITEM_Y: clicks the menu title at TITLE_X on the main
# window's menu bar, then the item ITEM_Y rows down its popup; returns once
# the menu has closed.
menu_mouse() {
  local popup
  xdotool mousemove --window "$win" "$1" $((menu / 2)) click 1
  popup=$(menu_popup) || fail "no popup menu under x=$1"
  xdotool mousemove --window "$popup" 40 "$2" click 1
  wait_for 3 e2e_unmapped "$popup" || fail "the menu under x=$1 stayed open"
}

# menu_quit WINDOW: Game > Quit by access letters, as a keyboard would.
menu_quit() { menu_keys "$1" g q; }

# ended [SECONDS]: waits for the program $pid to end; fails unless it ended
# with code 0. Clears pid.
ended() {
  local code=0
  wait_end "$pid" "${1:-5}" || code=$?
  kill -0 "$pid" 2>/dev/null && fail "still running after Quit"
  pid=
  [ "$code" -eq 0 ] || fail "exit code $code"
}

# name_result NAME [enter]: types NAME into the result dialog a win opened
# and, with "enter", closes it with Enter. Without, it returns once the
# dialog has taken the name: Shift+Home then selects it, which makes it the
# PRIMARY selection (read with "$xrequest", which the caller sets).
name_result() {
  local dialog
  dialog=$(wait_window '^\(\^v\^\)/ Congratulations!$' 10) || fail "no result dialog for $1"
  focus_window "$dialog"
  xdotool key Tab
  xdotool type --delay 30 "$1"
  if [ "${2:-}" = enter ]; then
    xdotool key Return
    wait_gone 'Congratulations' || fail "result dialog for $1 still open"
  else
    xdotool key shift+Home
    wait_for 5 name_selected "$1" || fail "the result dialog did not take the name $1"
  fi
}
name_selected() { [ "$("$xrequest" clipboard PRIMARY 2>/dev/null)" = "$1" ]; }
