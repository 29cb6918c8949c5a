#!/usr/bin/env bash
# Photographs the real game for the README and the AppStream metadata:
# build/Zelumo under Xvfb with openbox's frame, on a fixed deal (a fixed
# clock seeds it), one tile moved and the clock running, in a scratch
# directory so no ranking file is left behind.
#   screenshot.sh [PROGRAM] [OUT.png]      (needs xvfb, openbox, xdotool,
#                                           imagemagick, faketime)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$here/build/Zelumo}")"
out="$(realpath -m "${2:-$here/assets/screenshot.png}")"
. "$here/tests/e2e/lib.sh"
cd "$(scratch)"
pid=
at_exit '[ -n "$pid" ] && kill "$pid" 2>/dev/null'
start_x --wm
fake_clock "${ZELUMO_SHOT_TIME:-2026-12-14 10:00:10}" "$program" 2>/dev/null &
pid=$!
win=$(wait_window '^Zelumo$' 15) || { echo "no window"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$win")"
menu=$((HEIGHT - 233))
# That deal has the empty square bottom right: slide the "2" beside it and
# let the clock run a little.
sleep 0.5
click_squares "$win" 3,4
sleep 3.3
import -frame -window "$win" "$out"
echo "wrote $out"
