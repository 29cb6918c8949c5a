#!/usr/bin/env bash
# The high-score window, the About box and the Read Me window, each opened
# from the keyboard (access letters) and with the mouse in the real program:
# each appears centred on the screen with its size, and closes only the ways
# it should. The Read Me window only hides when closed and comes back where
# it was left, as the one window it is.
set -euo pipefail
program=$1
xrequest=$2
. "$(dirname "$0")/lib.sh"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
}
at_exit cleanup
start_x

work=$(scratch)
cd "$work"
launch "$program"
[ "$menu" -gt 10 ] || fail "no menu bar above the 233 client rows (height $HEIGHT)"

# Measured from screenshots of this build (fonts-ipafont-gothic, Fusion):
# the menu titles' centres, window-relative, and the items' centres,
# relative to their popup (rows of 21 or 22 pixels, the separator 12).
title_x_game=26 title_x_option=76 title_x_help=123
item_y_easy=11 item_y_score=78 item_y_readme=11 item_y_about=32

screen_w=1280 screen_h=1024

alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended ($1)"; }

# expect REGEX WIDTH HEIGHT: waits for the window, checks its size and that
# it stands in the middle of the screen; prints its id.
expect() {
  local id
  id=$(wait_window "$1" 5) || fail "no window matching $1"
  local WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$id")"
  [ "$WIDTH" -eq "$2" ] && [ "$HEIGHT" -eq "$3" ] || fail "$1: size ${WIDTH}x$HEIGHT, not $2x$3"
  local dx=$((2 * X + WIDTH - screen_w)) dy=$((2 * Y + HEIGHT - screen_h))
  [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "$1: at $X,$Y, not centred"
  echo "$id"
}

# Keys go to the focused window, as a keyboard's would: focus first, then
# type without --window (a window that closes on key-down would be gone
# before its key-up otherwise).
keys_to() {
  local id=$1
  shift
  focus_window "$id"
  xdotool key "$@"
}

by_keys() { menu_keys "$win" "$1" "$2"; }
by_mouse() { menu_mouse "$1" "$2"; }

# stays_open REGEX WHY: the window is still open half a second after WHY.
shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
stays_open() {
  holds 0.5 shown "$1" || fail "$1 closed by $2"
  alive "$2"
}

click_in() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# ---- high-score window: Enter or OK; Escape does nothing (no close box) ----
score='^High Score \[Level Easy\]$'
by_keys o s
id=$(expect "$score" 242 273)
shot score
keys_to "$id" Escape
stays_open "$score" Escape
keys_to "$id" Return
wait_gone "$score" 2 || fail "high-score window still open after Enter"
alive "high-score window, Enter"

by_mouse $title_x_option $item_y_score
id=$(expect "$score" 242 273)
keys_to "$id" Escape
stays_open "$score" Escape
click_in "$id" 125 257  # OK, 85,245 80x25
wait_gone "$score" 2 || fail "high-score window still open after OK"
alive "high-score window, OK"

# ---- About box: OK, Enter or its close box; Escape does nothing ----
about='^ﾊﾞｰｼﾞｮﾝ情報$'
by_keys h a
id=$(expect "$about" 157 121)
shot about
keys_to "$id" Escape
stays_open "$about" Escape
keys_to "$id" Return
wait_gone "$about" 2 || fail "About box still open after Enter"

by_mouse $title_x_help $item_y_about
id=$(expect "$about" 157 121)
click_in "$id" 79 104  # OK, 42,92 75x25
wait_gone "$about" 2 || fail "About box still open after OK"

by_keys h a
id=$(expect "$about" 157 121)
"$xrequest" close "$id" || fail "close request to the About box"
wait_gone "$about" 2 || fail "About box still open after a close request"
alive "About box, close request"

# ---- Read Me: closing hides it; it comes back where and as it was left ----
readme='^Read Me$'
by_keys h r
id=$(expect "$readme" 493 258)
shot readme
# The player moves and resizes it, then closes it with the close box.
placed() {
  local WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  [ "$X,$Y ${WIDTH}x$HEIGHT" = "$2" ]
}
xdotool windowmove "$id" 100 120
xdotool windowsize "$id" 400 300
wait_for 3 placed "$id" "100,120 400x300" || fail "Read Me was not moved and resized"
"$xrequest" close "$id" || fail "close request to the Read Me window"
wait_gone "$readme" 2 || fail "Read Me still visible after a close request"
alive "Read Me, close request"

by_mouse $title_x_help $item_y_readme
id=$(wait_window "$readme" 5) || fail "Read Me did not come back"
eval "$(xdotool getwindowgeometry --shell "$id")"
[ "$X,$Y ${WIDTH}x$HEIGHT" = "100,120 400x300" ] || fail "Read Me came back at $X,$Y ${WIDTH}x$HEIGHT"
# Asked for again while open: still the one window, where it was.
by_keys h r
count=$(xdotool search --name "$readme" 2>/dev/null | wc -l)
[ "$count" -eq 1 ] || fail "$count windows named Read Me"
eval "$(xdotool getwindowgeometry --shell "$id")"
[ "$X,$Y ${WIDTH}x$HEIGHT" = "100,120 400x300" ] || fail "Read Me moved to $X,$Y ${WIDTH}x$HEIGHT"

# The main window is still in use with the Read Me window open: the menu
# works (Easy by mouse), and Game > Quit ends the program.
by_mouse $title_x_option $item_y_easy
by_mouse $title_x_game 32  # Quit, the second item
ended
[ -f Zelumo.Rnk ] || fail "no ranking file written on Quit"
echo "e2e dialogs: passed"
