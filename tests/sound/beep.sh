#!/usr/bin/env bash
# MessageBeep through a real sound server: a private PulseAudio whose only
# sink is a null sink. A beep shows up as a new sink-input playing the
# theme's event sound; no beep, or event sounds switched off in the
# desktop's settings, leaves the server idle. Where no sound server
# answers or libcanberra cannot be loaded, each beep rings the X bell instead.
#   beep.sh PROBE BELLWATCH [CANBERRA GIO]  the last two 1 or 0: whether the
#                                           game was built with each
set -euo pipefail
probe=$1
bellwatch=$2
canberra=${3:-1}
gio=${4:-1}

. "$(dirname "$0")/../../scripts/lib/x11.sh"
start_x
bells=$(scratch)/bells
# rings BEEPS [VAR=VALUE...]: beeps through the probe with those variables
# set and prints how many times the X bell rang meanwhile.
rings() {
  local beeps=$1 watch i
  shift
  "$bellwatch" 6 >"$bells" &
  watch=$!
  for ((i = 0; i < 100; i++)); do grep -q ready "$bells" && break; sleep 0.05; done
  env "$@" QT_QPA_PLATFORM=xcb "$probe" "$beeps" >&2 || { echo "FAIL: the probe did not beep $beeps times" >&2; exit 1; }
  wait "$watch" || { echo "FAIL: bellwatch could not watch the X bell" >&2; exit 1; }
  grep -c '^bell' "$bells" || true
}

# No sound server at all: the X bell rings, once a beep. Only the sound
# server counts here: a sound card or an autospawned server would play the
# beep instead.
rung=$(rings 3 PULSE_SERVER=unix:/nonexistent CANBERRA_DRIVER=pulse)
[ "$rung" -eq 3 ] || { echo "FAIL: without a sound server 3 beeps rang the X bell $rung times"; exit 1; }
echo "ok: no sound server, 3 beeps rang the X bell 3 times"
[ "$canberra" = 1 ] ||
  { echo "SKIP: the game was built without libcanberra (libcanberra-dev): every beep is the X bell, as above"; exit 77; }

for tool in pulseaudio pactl parec sox; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(scratch)
export XDG_RUNTIME_DIR=$work/run HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
export XDG_DATA_HOME=$work/home/.local/share QT_QPA_PLATFORM=xcb GSETTINGS_BACKEND=keyfile
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings" "$XDG_DATA_HOME/sounds"
pa=
cleanup() {
  [ -n "$pa" ] && kill "$pa" 2>/dev/null
}
at_exit cleanup

pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
  -L module-native-protocol-unix -L 'module-null-sink sink_name=zs' 2>"$work/pa.log" &
pa=$!
for ((i = 0; i < 100; i++)); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$pa" 2>/dev/null || break
  sleep 0.05
done
if ! pactl info >/dev/null 2>&1; then
  echo "SKIP: no PulseAudio server could start here:"
  tail -n 5 "$work/pa.log"
  exit 77
fi

fail() { echo "FAIL: $*"; exit 1; }

# libcanberra is opened at the first beep, and the package only recommends
# it: where it cannot be loaded, the X bell rings though a server is up. (An
# empty file of its name found first makes loading it fail.)
mkdir "$work/nolib"
: >"$work/nolib/libcanberra.so.0"
rung=$(rings 2 LD_LIBRARY_PATH="$work/nolib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}")
[ "$rung" -eq 2 ] || fail "without libcanberra 2 beeps rang the X bell $rung times"
echo "ok: no libcanberra, 2 beeps rang the X bell 2 times"

# A theme of our own whose only sound is a loud one-second "bell": the
# program asks for bell-window-system, and the naming rules lead to bell.
theme=$XDG_DATA_HOME/sounds/zelumo-test
mkdir -p "$theme/stereo"
printf '[Sound Theme]\nName=Zelumo test\nInherits=freedesktop\nDirectories=stereo\n\n[stereo]\nOutputProfile=stereo\n' \
  >"$theme/index.theme"
sox -n -r 44100 -c 2 -b 16 -e signed-integer "$theme/stereo/bell.wav" synth 1 sine 440 vol 0.5

settings() {  # settings EVENT_SOUNDS THEME
  printf "[org/gnome/desktop/sound]\nevent-sounds=%s\ntheme-name='%s'\n" "$1" "$2" \
    >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
}

# run BEEPS: runs the probe while watching the server; leaves the events in
# $work/events, every sink-input seen in $work/inputs and the sink's
# monitor in $work/rec.raw. With a sound server the X bell never rings.
run() {
  : >"$work/inputs"
  "$bellwatch" 4 >"$work/bells" &
  local watch=$!
  pactl subscribe >"$work/events" 2>&1 &
  local sub=$!
  parec -d zs.monitor --latency-msec=20 --raw --format=s16le --channels=1 --rate=8000 >"$work/rec.raw" 2>/dev/null &
  local rec=$!
  for ((i = 0; i < 100; i++)); do grep -q ready "$work/bells" && break; sleep 0.05; done
  sleep 0.3
  "$probe" "$1" &
  local prog=$!
  while kill -0 "$prog" 2>/dev/null; do
    pactl list sink-inputs >>"$work/inputs" 2>/dev/null || true
    sleep 0.02
  done
  wait "$prog" || fail "the probe did not beep $1 times"
  sleep 0.3
  # parec keeps what it buffered only when interrupted.
  kill -INT "$rec" 2>/dev/null || true
  kill "$sub" 2>/dev/null || true
  wait "$sub" "$rec" 2>/dev/null || true
  wait "$watch" || fail "bellwatch could not watch the X bell"
  ! grep -q '^bell' "$work/bells" || fail "the X bell rang though the sound server answered"
}

new_inputs() { grep -c "'new' on sink-input" "$work/events" || true; }
peak() { sox -t raw -r 8000 -e signed -b 16 -c 1 "$work/rec.raw" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}'; }
loud() { awk -v p="$(peak)" 'BEGIN { exit !(p > 0.1) }'; }

# The freedesktop theme's own bell: short and very quiet, so it is proved by
# the sink-input it makes rather than by what the monitor records.
settings true freedesktop
run 3
[ "$(new_inputs)" -ge 3 ] || fail "3 beeps made $(new_inputs) sink-inputs; events: $(cat "$work/events")"
grep -q 'media.role = "event"' "$work/inputs" || fail "no sink-input with media.role event"
grep -q 'event.id = "bell-window-system"' "$work/inputs" || fail "no sink-input for event bell-window-system"
echo "ok: freedesktop theme, 3 beeps, $(new_inputs) event sink-inputs"

# No beep: the server stays idle and the monitor silent.
run 0
[ "$(new_inputs)" -eq 0 ] || fail "no beep, but $(new_inputs) sink-inputs"
loud && fail "no beep, but the monitor recorded sound (peak $(peak))"
echo "ok: no beep, no sink-input, silence (peak $(peak))"

# The desktop's settings live in GSettings' org.gnome.desktop.sound.
[ "$gio" = 1 ] ||
  { echo "SKIP: the game was built without GIO (libglib2.0-dev): it reads no desktop sound settings"; exit 77; }
schema=
IFS=: read -ra dirs <<<"${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
for dir in "${dirs[@]}"; do
  [ -f "$dir/glib-2.0/schemas/org.gnome.desktop.sound.gschema.xml" ] && schema=yes
done
if [ -z "$schema" ]; then
  echo "SKIP: the desktop's sound settings (schema org.gnome.desktop.sound, package gsettings-desktop-schemas) are not installed"
  exit 77
fi

# The desktop's theme is honoured, and its bell is really heard on the sink.
settings true zelumo-test
run 1
[ "$(new_inputs)" -ge 1 ] || fail "a beep made no sink-input in the desktop's theme"
grep -q "media.filename = \"$theme/stereo/bell.wav\"" "$work/inputs" ||
  fail "the beep did not play the desktop theme's bell: $(grep media.filename "$work/inputs" | sort -u)"
loud || fail "the sink's monitor recorded no sound after a beep (peak $(peak))"
echo "ok: desktop theme's bell played, monitor peak $(peak)"

# Event sounds switched off in the desktop's settings: nothing plays.
settings false zelumo-test
run 2
[ "$(new_inputs)" -eq 0 ] || fail "event sounds are off, but $(new_inputs) sink-inputs"
loud && fail "event sounds are off, but the monitor recorded sound (peak $(peak))"
echo "ok: event sounds off, silence"
