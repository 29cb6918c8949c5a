#!/usr/bin/env bash
# Under a real window manager (the first argument: openbox, icewm, xfwm4,
# metacity, mutter, kwin, fluxbox or twm): every window of the program comes
# up at once with its whole frame centred on the whole screen (within a
# pixel) and stays there; none waits seconds for the manager.
# Each keeps its client area as laid out and the manager's frame goes
# around it: the result dialog 272 x 143 after a win with a place, 272 x 101
# after one without; the Read Me 493 x 258 at its first showing; the
# high-score window 273 high and at least 242 wide. From the server's own
# events: no window of the program was mapped but those the player opened
# (and its menus). Under openbox also: a panel takes rows from the work
# area (the windows still centre on the whole screen), and F3 deals a new
# board from the Read Me window but not through a modal dialog.
set -euo pipefail
manager=$1
program=$2
solver=$3
xrequest=$4
. "$(dirname "$0")/lib.sh"
# Mutter 49 and later run only as a Wayland compositor: no --x11 option.
if [ "$manager" = mutter ] && command -v mutter >/dev/null && ! mutter --help 2>&1 | grep -q -- '--x11'; then
  echo "SKIP: $(mutter --version 2>/dev/null | head -n1 || echo mutter) has no --x11: it cannot be an X11 window manager"
  exit 77
fi
pid=
panel=
watch=
cleanup() {
  # The program ends before the display does.
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait_end "$pid" 5
  [ -n "$panel" ] && kill "$panel" 2>/dev/null
  [ -n "$watch" ] && kill "$watch" 2>/dev/null && cp "$events" "$E2E_ARTIFACTS/wm-$manager-events.txt"
}
at_exit cleanup
X11_WM_PROBE="$xrequest managed" start_x --wm "$manager"

read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')

# What happens to the top-level windows, with times.
events=$(scratch)/events
"$xrequest" watch >"$events" &
watch=$!

if [ "$manager" = openbox ]; then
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
fi

# placed NAME ID: the frame is centred within a pixel, once the manager
# has placed it, and a moment later; it was shown well within a second of
# its creation (a program waiting for the manager takes seconds); and it
# moved at most once after it was first shown. The frame is asked of the
# manager as the window is made, and the program waits for no answer: a
# manager that answers after Qt has mapped the window (openbox, icewm and
# xfwm4 at times, fluxbox always) sees it moved to the centre once, right
# after. twm tells no frame and honours no gravity: there the client area
# is centred, and the frame is where twm puts it around that.
centred() {
  frame_of "$1"
  if [ "$manager" = twm ]; then
    read -r FX FY FW FH < <(xwininfo -id "$1" |
      awk '/Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF} /^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print x, y, w, h}')
  fi
  local dx=$((2 * FX - (screen_w - FW))) dy=$((2 * FY - (screen_h - FH)))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}
placed() {
  local what=frame
  [ "$manager" != twm ] || what=client
  wait_for 1 centred "$2" || fail "$1: $what ${FW}x$FH at $FX,$FY is not centred on ${screen_w}x$screen_h under $manager"
  local first="$FX $FY $FW $FH"
  sleep 0.4
  frame_of "$2"
  centred "$2"
  [ "$FX $FY $FW $FH" = "$first" ] || fail "$1: moved from $first to $FX $FY $FW $FH under $manager"
  frame_of "$2"
  local report cx cy
  # The client's own place: inside a frame it is never the frame's corner.
  read -r cx cy < <(xwininfo -id "$2" | awk '/Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF} END {print x, y}')
  report=$(awk -v w="$(printf '0x%x' "$2")" -v fx="$FX" -v fy="$FY" -v inset="$((FX != cx || FY != cy))" '
    # A later program may be given the same window id: the last one counts.
    $1 == "create" && $2 == w { created = $3; shown = moves = ""; hidden = 0 }
    # Within a pixel of where it was first shown is the same place (as the
    # centring allows a pixel): fluxbox, with a slow client, may shift the
    # client a pixel inside a frame that stays while it lays out its title.
    function away(x, y) { return (x - x0 > 1 || x0 - x > 1 || y - y0 > 1 || y0 - y > 1) }
    # KWin maps every new frame at the origin for a moment before it
    # places it (every window alike), and at times with the client still
    # at the corner of the frame for a moment before it lays the client
    # out inside: neither is a place it was shown at (a client in a frame
    # is never at the corner of that frame).
    $1 == "shown" && $2 == w && !hidden && !($3 == 0 && $4 == 0) && !(inset && $3 == fx && $4 == fy) {
      if (shown == "") { shown = $5; at = $3 "," $4; x0 = $3; y0 = $4 }
      else if (away($3, $4)) moves = moves " then " $3 "," $4
    }
    $1 == "hidden" && $2 == w && shown != "" { hidden = 1 }
    END {
      if (created == "" || shown == "") print "unknown"
      else printf "%d %s\n", shown - created, moves ? "shown at " at moves : ""
    }' "$events")
  [ "$report" != unknown ] || fail "$1: the window's creation and showing were not seen"
  local wait=${report%% *} moves=${report#* }
  # fluxbox tells a frame only after the map, and Debian 13's may tell it
  # in two steps (the title bar, then the handle below): a window may then
  # follow each, within milliseconds of its showing.
  if [ "$manager" = fluxbox ]; then
    [[ $moves != *then*then*then* ]] || fail "$1: moved more than twice after it was shown under $manager: $moves"
  else
    [[ $moves != *then*then* ]] || fail "$1: moved more than once after it was shown under $manager: $moves"
  fi
  [ -z "$moves" ] || echo "$1: $moves"
  [ "$wait" -lt 1000 ] || fail "$1: shown $wait ms after it was created under $manager"
  echo "$1: frame ${FW}x$FH at $FX,$FY ($what centred); shown $wait ms after it was created"
}

# client_is NAME ID WIDTH HEIGHT: the window's client area has that size.
client_is() {
  local size
  size=$(xwininfo -id "$2" | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w "x" h}')
  [ "$size" = "$3x$4" ] || fail "$1: client $size, not $3x$4 under $manager"
  echo "$1: client $size"
}

# only_opened: every window of the running program (ids that share its
# main window's client part) that the server mapped for the manager is one
# the player opened (the main window first, in opened); its menus bypass
# the manager. Nothing was mapped to learn a frame, even for a millisecond.
opened=()
only_opened() {
  local mask base id others=()
  mask=$(sed -n 's/^idmask //p' "$events" | head -n1)
  [ -n "$mask" ] || fail "the event log has no idmask line"
  base=$((opened[0] & ~mask))
  # Lines since the program started: a new one may reuse the ids of one ended.
  for id in $(tail -n +"$since" "$events" | awk '$1 == "map" { print $2 }' | sort -u); do
    (((id & ~mask) == base)) || continue
    [[ " ${opened[*]} " == *" $((id)) "* ]] && continue
    others+=("$id")
  done
  [ ${#others[@]} -eq 0 ] || fail "windows of the program the player never opened were mapped under $manager: ${others[*]}"
  echo "no window of the program was mapped but those opened: ${#opened[@]}"
}

moved_aside() { frame_of "$win"; [ "$FX" -lt 100 ] && [ "$FY" -lt 100 ]; }

# keys ID KEY...: the keys to the focused window, as a keyboard's.
keys() {
  local id=$1
  shift
  xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
  sleep 0.2
  xdotool key "$@"
}

# F3 itself, by its keycode: xdotool's "key F3" looks the key up in the
# keymap and may hold a modifier for it (Alt, on Debian unstable's keymap);
# xdotool takes a number for a keycode and holds nothing.
f3=
# plain_f3 ID WHAT: F3 on that window, made active; the window got it as a
# plain F3 (no Shift, Lock, Control, Alt or Super held) and no other key.
plain_f3() {
  [ -n "$f3" ] || f3=$("$xrequest" keycode 0xffc0) || fail "no key gives F3 here"
  local log listener pressed
  log=$(scratch)/keys
  "$xrequest" keys "$1" >"$log" &
  listener=$!
  wait_for 3 grep -qx ready "$log" || { kill "$listener"; fail "could not listen to the keys of $2"; }
  keys "$1" "$f3"
  wait_for 2 grep -q "^release $f3 " "$log" || true
  kill "$listener"
  pressed=$(grep '^press ' "$log" || true)
  [ -n "$pressed" ] || fail "F3 did not reach $2"
  [ "$(wc -l <<<"$pressed")" -eq 1 ] && [ "$(cut -d' ' -f2 <<<"$pressed")" = "$f3" ] ||
    fail "$2 got other keys than F3 (keycode $f3): $(echo $pressed)"
  # Mod2 (0x10) is Num Lock, which shortcuts ignore.
  (($(cut -d' ' -f3 <<<"$pressed") & ~0x10)) && fail "$2 got F3 with modifiers held: $pressed"
  return 0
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
# No sound server: one started for the program would connect to the
# display too, and keep a manager (Mutter) busy for seconds.
start() {
  since=$(($(wc -l <"$events") + 1))
  PULSE_SERVER=unix:/nonexistent launch fake_clock "$when" "$program"
  opened=("$win")
}
start
placed main "$win"
shot "wm-$manager-main"
# The player moves the game aside: nothing of ours stands at the centre
# any more to cover what the program maps there.
xdotool windowmove "$win" 40 40
wait_for 2 moved_aside || fail "the main window did not move aside"

# The Read Me: its designed client area, centred with the manager's frame.
keys "$win" alt+h r
readme=$(wait_window '^Read Me$' 5) || fail "no Read Me window"
opened+=("$readme")
placed readme "$readme"
client_is readme "$readme" 493 258
shot "wm-$manager-readme"

if [ "$manager" = openbox ]; then
  # F3 while the Read Me is the active window deals a new board. The Read
  # Me goes aside first, so that the board can be seen.
  xdotool windowmove "$readme" 0 0
  sleep 0.3
  before=$(board)
  plain_f3 "$readme" "the Read Me"
  sleep 0.5
  [ "$(xdotool getactivewindow)" = "$readme" ] || fail "the Read Me lost the focus"
  [ "$(board)" != "$before" ] || fail "F3 from the Read Me dealt nothing"
else
  # Closed by its close box, out of the way of the windows below.
  "$xrequest" close "$readme"
  gone '^Read Me$'
fi

# blocked ID WHAT: F3 while that modal window is up deals nothing
# (openbox); the window got the key.
blocked() {
  [ "$manager" = openbox ] || return 0
  local before
  before=$(board)
  plain_f3 "$1" "$2"
  sleep 0.5
  [ "$(board)" = "$before" ] || fail "F3 went through $2"
}

# The About box.
keys "$win" alt+h a
about=$(wait_window '^ﾊﾞｰｼﾞｮﾝ情報$' 5) || fail "no About box"
opened+=("$about")
placed about "$about"
shot "wm-$manager-about"
blocked "$about" "the About box"
keys "$about" Return
gone '^ﾊﾞｰｼﾞｮﾝ情報$'

# The high-score window.
keys "$win" alt+o s
score=$(wait_window '^High Score \[Level Easy\]$' 5) || fail "no high-score window"
opened+=("$score")
placed score "$score"
client_is score "$score" 242 273
shot "wm-$manager-score"
blocked "$score" "the high-score window"
keys "$score" Return
gone '^High Score'

# restart [COMMAND...]: ends the program, runs COMMAND, and starts the
# program again, on the first deal.
restart() {
  only_opened
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  gone '^Zelumo$'
  "$@"
  start
  placed "main again" "$win"
}

# Every time in the table 000: no result takes a place.
no_place_table() {
  for ((i = 0; i < 30; i++)); do printf '000\r\nx\r\n2026/12/14\r\n'; done >Zelumo.Rnk
}

# win_first_deal: the first deal played by clicks, all in one xdotool run;
# sets result, the result dialog.
win_first_deal() {
  local clicks=() sq col row
  for sq in ${games[0]}; do
    col=${sq%,*} row=${sq#*,}
    clicks+=(mousemove --window "$win" $((8 + 1 + (col - 1) * 48 + 24)) $((menu + 32 + 1 + (row - 1) * 48 + 24))
      click 1 sleep 0.02)
  done
  xdotool "${clicks[@]}"
  result=$(wait_window '^\(\^v\^\)/ Congratulations!$' 10) || fail "no result dialog"
  opened+=("$result")
}

# The result dialog with a place, after a game won on the known deal (F3
# above dealt anew under openbox: restart the deal count).
[ "$manager" != openbox ] || restart
win_first_deal
placed result "$result"
client_is result "$result" 272 143
shot "wm-$manager-result"
blocked "$result" "the result dialog"
keys "$result" Return
gone 'Congratulations'

# Without a place: the short form.
restart no_place_table
win_first_deal
placed "result without a place" "$result"
client_is "result without a place" "$result" 272 101
shot "wm-$manager-result-no-place"
keys "$result" Return
gone 'Congratulations'
only_opened

echo "PASS: every window centred under $manager at once${panel:+, with a panel}"
