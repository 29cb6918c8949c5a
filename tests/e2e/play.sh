#!/usr/bin/env bash
# The real program under Xvfb: the window appears centred, a click on the
# board starts the clock, and Game > Quit ends the program with code 0.
# Start-up loads no sound library (the first beep does) and no image plugin.
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.sh"
start_x

work=$(scratch)
cd "$work"
launch "$program"
[ "$WIDTH" -eq 209 ] || fail "window width $WIDTH"
[ "$X" -eq $(((1280 - WIDTH) / 2)) ] || fail "not centred: x=$X"
# sound_libraries: the sound libraries the program has loaded, if any.
sound_libraries() { grep -oE 'lib(canberra|gio-2\.0)\.so[^ ]*' "/proc/$pid/maps" | sort -u | tr '\n' ' ' || true; }
[ -z "$(sound_libraries)" ] || fail "loaded at start-up, before any beep: $(sound_libraries)"
# The icons are PNGs Qt reads itself; asked to guess, it loads every plugin.
! grep -o 'plugins/imageformats/[^ ]*' "/proc/$pid/maps" | sort -u | grep . || fail "image plugins loaded at start-up"

# The clock's digits, before and after clicking two neighbouring cells
# (one of them at least is a tile): they change within 2.2 s.
clock() { import -window "$win" -crop 46x27+158+$((menu + 2)) +repage "$work/clock-$1.png"; }
ticked() {
  clock after
  local diff
  diff=$(compare -metric AE "$work/clock-before.png" "$work/clock-after.png" null: 2>&1 || true)
  [ "${diff%% *}" != "0" ]
}
clock before
click_squares "$win" 1,1 2,1
wait_for 2.2 ticked || fail "the clock did not start"
shot play

# Help > About beeps as it opens.
xdotool windowfocus "$win"
sleep 0.1
xdotool key alt+h
sleep 0.3
xdotool key a
about=$(wait_window '^ﾊﾞｰｼﾞｮﾝ情報$' 10) || fail "no About box"
[[ "$(sound_libraries)" == *libcanberra.so* ]] || fail "a beep did not load libcanberra: '$(sound_libraries)'"
xdotool windowfocus "$about"
xdotool key Return
wait_gone '^ﾊﾞｰｼﾞｮﾝ情報$' || fail "the About box stayed open"

menu_quit "$win"
ended
echo "e2e play: passed"
