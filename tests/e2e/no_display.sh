#!/usr/bin/env bash
# The real program where no display answers: one line on standard error
# naming DISPLAY and WAYLAND_DISPLAY, exit status 1, no core file and no
# ranking file in its folder, core dumps allowed. And where the platform
# needs no display (offscreen), it starts as ever.
#   no_display.sh PROGRAM
set -euo pipefail
program=$1
. "$(dirname "$0")/lib.sh"
ulimit -c unlimited 2>/dev/null || echo "note: core dumps cannot be enabled here (ulimit -c: $(ulimit -c))"

# A display number nothing answers on: neither a socket file nor an
# abstract socket of that name.
free=
for ((n = 4711; n < 4811; n++)); do
  [ -e "/tmp/.X11-unix/X$n" ] && continue
  grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix && continue
  free=$n
  break
done
[ -n "$free" ] || fail "no free display number"

# Whether an abort would leave its core in the folder at all; where it
# would not (core_pattern hands it to a program, or a hard limit), the
# exit status alone shows that nothing aborted.
probe=$(scratch)
(cd "$probe" && bash -c 'kill -ABRT $$') 2>/dev/null || true
if ls "$probe" | grep -q '^core'; then
  cores=yes
else
  cores=
  echo "note: an abort leaves no core file in its folder here (core_pattern '$(cat /proc/sys/kernel/core_pattern)'); checking the exit status only"
fi

runtime=$(scratch)
chmod 700 "$runtime"
# name | variables for env (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset first)
cases=(
  "nothing set|"
  "mistyped DISPLAY|DISPLAY=:$free"
  "DISPLAY without a number|DISPLAY=localhost"
  "WAYLAND_DISPLAY pointing nowhere|WAYLAND_DISPLAY=wayland-77 XDG_RUNTIME_DIR=$runtime"
  "both pointing nowhere|DISPLAY=:$free.0 WAYLAND_DISPLAY=wayland-77 XDG_RUNTIME_DIR=$runtime"
  "X11 asked for, Wayland set|QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=wayland-77 XDG_RUNTIME_DIR=$runtime"
)
for c in "${cases[@]}"; do
  name=${c%%|*} vars=${c#*|}
  dir=$(scratch)
  code=0
  # shellcheck disable=SC2086
  (cd "$dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $vars "$program" >"$dir.out" 2>"$dir.err") || code=$?
  [ "$code" -eq 1 ] || fail "$name: exit status $code (stderr: $(head -c 300 "$dir.err"))"
  [ ! -s "$dir.out" ] || fail "$name: printed on standard output: $(cat "$dir.out")"
  [ "$(wc -l <"$dir.err")" -eq 1 ] || fail "$name: not one line on standard error: $(cat "$dir.err")"
  grep -q 'DISPLAY' "$dir.err" && grep -q 'WAYLAND_DISPLAY' "$dir.err" ||
    fail "$name: the line does not name DISPLAY and WAYLAND_DISPLAY: $(cat "$dir.err")"
  [ -z "$(ls -A "$dir")" ] || fail "$name: left files in its folder: $(ls -A "$dir" | tr '\n' ' ')"
  echo "ok: $name: exit 1, $(cat "$dir.err")"
done
[ -n "$cores" ] && echo "ok: an abort here would have left a core file; none was left"

# A platform without a display is Qt's business: the game starts and, on
# SIGTERM, ends the usual way, saving its file.
dir=$(scratch)
(cd "$dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" \
  "$program" 2>"$dir.err") &
pid=$!
# Started once the game itself catches SIGTERM (bit 15 of its caught
# signals): until the subshell has become the game, the bit is the shell's.
exe=$(readlink -f "$program")
caught=0
for ((i = 0; i < 300; i++)); do
  kill -0 "$pid" 2>/dev/null || fail "offscreen: the game ended at start: $(cat "$dir.err")"
  if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" != "$exe" ]; then
    sleep 0.1
    continue
  fi
  caught=$(sed -n 's/^SigCgt:\s*//p' "/proc/$pid/status")
  (((0x$caught >> 14) & 1)) && break
  sleep 0.1
done
(((0x$caught >> 14) & 1)) || fail "offscreen: the game did not start within 30 s"
kill -TERM "$pid"
ended 10
[ -f "$dir/Zelumo.Rnk" ] || fail "offscreen: no ranking file after SIGTERM"
echo "ok: offscreen without any display: the game ran and saved on SIGTERM"
