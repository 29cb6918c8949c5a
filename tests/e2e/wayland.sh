#!/usr/bin/env bash
# A whole game on Wayland, with no X11 at all: weston's headless back end,
# Qt's wayland platform and no DISPLAY anywhere in the environment. The
# program runs with a fixed wall clock, so its deal is known; the tiles of
# the solution are pressed through the accessibility interface (headless
# weston has no input devices), the result dialog is answered the same way
# and Game > Quit saves. The ranking file holds the result; the program
# printed nothing and loaded no X11 platform code.
#   wayland.sh PROGRAM DEAL_SOLVER
set -euo pipefail
program=$1
solver=$2
python=/usr/bin/python3
unset DISPLAY
if [ -z "${ZELUMO_ON_BUS:-}" ]; then
  for tool in weston dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (weston, dbus, at-spi2-core)"; exit 77; }
  done
  compgen -G '/usr/lib/*/faketime/libfaketime.so.1' >/dev/null || { echo "SKIP: libfaketime is not installed (faketime)"; exit 77; }
  $python -c 'import pyatspi' 2>/dev/null || { echo "SKIP: $python has no pyatspi (python3-pyatspi)"; exit 77; }
  ZELUMO_ON_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
here=$(dirname "$0")
. "$here/lib.sh"   # scratch, at_exit, fake_clock; no X server is started
fail() { echo "FAIL: $*"; exit 1; }
# own_output FILE: what the program wrote itself, without what Qt logs of
# the questions this test's own AT-SPI client asks it: Qt 6.8 of each about
# an object already gone (a closed dialog or menu the client still holds),
# Qt 6.11 of a newer client's asking for a bus of the program's own
# (GetApplicationBusAddress, which Qt doesn't offer).
own_output() {
  grep -v -E '^qt\.accessibility\.atspi: (Could not find accessible on path: |AtSpiAdaptor::applicationInterface does not implement "GetApplicationBusAddress")' "$1" || true
}

export XDG_RUNTIME_DIR
XDG_RUNTIME_DIR=$(scratch)
chmod 700 "$XDG_RUNTIME_DIR"
work=$(scratch)
weston_pid= bus= pid=
cleanup() {
  local p
  for p in $pid $bus $weston_pid; do kill "$p" 2>/dev/null || true; done
}
at_exit cleanup

socket=zelumo-wayland-$$
weston --backend=headless-backend.so --use-pixman --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
for ((i = 0; i < 200; i++)); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; then
  echo "SKIP: weston's headless back end could not start here:"
  tail -n 5 "$work/weston.log"
  exit 77
fi

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
for ((i = 0; i < 100; i++)); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.05
done

when='2026-12-14 10:00:00'
seed=$(TZ=UTC date -d "$when" +%s)
read -r -a moves < <("$solver" "$seed" 1 --tiles)
[ ${#moves[@]} -gt 0 ] || fail "the solver gave no moves"

cd "$work"
# No sound server: the beep must not start one (it falls back silently here).
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  PULSE_SERVER=unix:/nonexistent
fake_clock "$when" "$program" 2>"$work/stderr" &
pid=$!

start=$(date +%s.%N)
$python "$here/../a11y/atspi.py" play "${moves[@]}" || fail "playing: $(cat "$work/stderr")"
$python "$here/../a11y/atspi.py" result "山田太郎" || fail "the result dialog: $(cat "$work/stderr")"
elapsed=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { printf "%.2f", a - b }')

# What ran: Qt's wayland platform, and no X11 platform code at all.
maps=$(cat "/proc/$pid/maps")
grep -q 'libqwayland' <<<"$maps" || fail "the wayland platform plugin is not loaded"
! grep -qE 'libqxcb|libQt6XcbQpa' <<<"$maps" || fail "the X11 platform plugin was loaded"
tr '\0' '\n' <"/proc/$pid/environ" | grep -q '^DISPLAY=' && fail "DISPLAY reached the program"
echo "ok: the game runs on Qt's wayland platform; no X11 platform code, no DISPLAY"

$python "$here/../a11y/atspi.py" menu Quit || fail "Game > Quit"
code=0
wait_end "$pid" 10 || code=$?
[ "$code" -eq 0 ] || fail "exit code $code: $(cat "$work/stderr")"
pid=
printed=$(own_output "$work/stderr")
[ -z "$printed" ] || fail "the program printed: $printed"
echo "ok: the game ended with code 0 and printed nothing"

file=Zelumo.Rnk
[ -f "$file" ] || fail "no ranking file"
[ "$(tr -cd '\n' <"$file" | wc -c)" -eq 90 ] || fail "not 90 lines"
grep -c $'\r$' "$file" | grep -qx 90 || fail "a line without CR LF"
line() { sed -n "$(($1 + 1))p" "$file" | tr -d '\r'; }
time_text=$(line 0)
[[ $time_text =~ ^[0-9]{3}$ ]] || fail "time text '$time_text'"
awk -v s="$((10#$time_text))" -v e="$elapsed" 'BEGIN { exit !(s <= e) }' ||
  fail "time $time_text for $elapsed s of play"
[ "$(line 1)" = "$(printf '%s' "山田太郎" | iconv -f UTF-8 -t CP932)" ] || fail "name: $(line 1 | od -c | head -2)"
[ "$(line 2)" = "2026/12/14" ] || fail "date: $(line 2)"
echo "e2e wayland: passed (${#moves[@]} moves, time $time_text, first place on Easy)"
