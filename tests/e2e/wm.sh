#!/usr/bin/env bash
# Under a real window manager (openbox): every window of the program comes
# up with its whole frame centred on the whole screen, where it stays (no
# jump once the frame is known), and F3 deals a new board from the Read Me
# window but not through a modal dialog.
set -euo pipefail
program=$1
solver=$2
xrequest=$3
. "$(dirname "$0")/lib.sh"
prog=
panel=
cleanup() {
  [ -n "$prog" ] && kill "$prog" 2>/dev/null
  [ -n "$panel" ] && kill "$panel" 2>/dev/null
}
at_exit cleanup
start_x --wm

read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')

# A panel along the top takes 60 rows from the work area; the windows are
# centred on the whole screen all the same.
for try in 1 2 3; do
  "$xrequest" panel 60 &
  panel=$!
  for ((i = 0; i < 40; i++)); do
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= 0, 60,' && break 2
    sleep 0.05
  done
  kill "$panel"
  panel=
done
xprop -root _NET_WORKAREA | grep -q '= 0, 60,' || fail "the panel did not take its rows: $(xprop -root _NET_WORKAREA)"

# centred NAME ID: the frame is centred, now and a moment later.
centred() {
  frame_of "$2"
  local first="$FX $FY $FW $FH"
  [ "$FX" -eq $(((screen_w - FW) / 2)) ] && [ "$FY" -eq $(((screen_h - FH) / 2)) ] ||
    fail "$1: frame ${FW}x$FH at $FX,$FY is not centred on ${screen_w}x$screen_h"
  sleep 0.4
  frame_of "$2"
  [ "$FX $FY $FW $FH" = "$first" ] || fail "$1: moved from $first to $FX $FY $FW $FH"
  echo "$1: frame ${FW}x$FH at $FX,$FY"
}

# keys ID KEY...: the keys to the focused window, as a keyboard's.
keys() {
  local id=$1
  shift
  xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
  sleep 0.2
  xdotool key "$@"
}

# gone REGEX: fails unless no window of that name is visible within 3 s.
gone() { wait_gone "$1" || fail "$1 still open"; }

# board: a checksum of the board's pixels (the tiles' places and numbers).
board() {
  import -window "$win" -crop "194x194+8+$((menu + 32))" +repage rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}

work=$(scratch)
cd "$work"
when='2026-12-14 10:00:00'
seed=$(TZ=UTC date -d "$when" +%s)
mapfile -t games < <("$solver" "$seed" 1)
launch env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
  TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "$when" "$program"
prog=$(xdotool getwindowpid "$win")
xprop -id "$win" _NET_FRAME_EXTENTS | grep -q '=' || fail "openbox gave the main window no frame"
centred main "$win"
shot wm-main

# The Read Me: outer 501 x 285 with openbox's frame, centred.
keys "$win" alt+h r
readme=$(wait_window '^Read Me$' 5) || fail "no Read Me window"
centred readme "$readme"
[ "$FW" -eq 501 ] && [ "$FH" -eq 285 ] || fail "Read Me outer ${FW}x$FH, not 501x285"
shot wm-readme

# F3 while the Read Me is the active window deals a new board. The Read Me
# goes aside first, so that the board can be seen.
xdotool windowmove "$readme" 0 0
sleep 0.3
before=$(board)
keys "$readme" F3
sleep 0.5
[ "$(xdotool getactivewindow)" = "$readme" ] || fail "the Read Me lost the focus"
[ "$(board)" != "$before" ] || fail "F3 from the Read Me dealt nothing"

# The About box: centred; F3 while it blocks the main window does nothing.
keys "$win" alt+h a
about=$(wait_window '^ﾊﾞｰｼﾞｮﾝ情報$' 5) || fail "no About box"
centred about "$about"
shot wm-about
before=$(board)
keys "$about" F3
sleep 0.5
[ "$(board)" = "$before" ] || fail "F3 went through the About box"
keys "$about" Return
gone '^ﾊﾞｰｼﾞｮﾝ情報$'

# The high-score window: centred; F3 blocked there too.
keys "$win" alt+o s
score=$(wait_window '^High Score \[Level Easy\]$' 5) || fail "no high-score window"
centred score "$score"
shot wm-score
before=$(board)
keys "$score" F3
sleep 0.5
[ "$(board)" = "$before" ] || fail "F3 went through the high-score window"
keys "$score" Return
gone '^High Score'

# The result dialog, after a game won by clicks on the known deal (F3 above
# dealt anew, so restart the deal count: quit and start again).
kill "$prog"
wait "$pid" 2>/dev/null || true
gone '^Zelumo$'
launch env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
  TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "$when" "$program"
prog=$(xdotool getwindowpid "$win")
for sq in ${games[0]}; do
  col=${sq%,*} row=${sq#*,}
  xdotool mousemove --window "$win" $((8 + 1 + (col - 1) * 48 + 24)) $((menu + 32 + 1 + (row - 1) * 48 + 24)) click 1
  sleep 0.02
done
result=$(wait_window '^\(\^v\^\)/ Congratulations!$' 10) || fail "no result dialog"
centred result "$result"
# Its outer height is the placed form's 170, whatever the frame.
[ "$FH" -eq 170 ] || fail "result dialog outer height $FH, not 170"
shot wm-result
before=$(board)
keys "$result" F3
sleep 0.3
[ "$(board)" = "$before" ] || fail "F3 went through the result dialog"
keys "$result" Return
gone 'Congratulations'
echo "PASS: centred under openbox, F3 from the Read Me only"
