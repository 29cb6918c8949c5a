# Sourced by the tests, the benchmarks and the scripts that run a program on
# an X display of their own. It lives with the scripts because all three
# source it, and the e2e tests' own helpers (tests/e2e/lib.sh) build on it.
#
#   start_x [--wm [MANAGER]] a private Xvfb, numbered by the server itself
#                           (-displayfd), so runs side by side never take the
#                           same display; DISPLAY and a private
#                           XDG_RUNTIME_DIR are exported. --wm runs a window
#                           manager on it too: openbox, icewm, xfwm4,
#                           metacity, mutter, kwin, fluxbox or twm (openbox
#                           by default). It exits 77, skipped, with the
#                           reason, where that manager is not installed or
#                           cannot run. X11_WM_PROBE, when set, is a command
#                           that returns once the manager frames windows.
#   stop_x                  ends the window manager and the server.
#   scratch                 prints a new temporary folder.
#   at_exit COMMAND         COMMAND (a string, evaluated then) runs on exit.
#   wait_window REGEX [S]   prints the first visible window so named (the
#                           client, not a frame that bears its title).
#   wait_gone REGEX [S]     waits until no visible window is so named (3 s);
#                           returns 1 while one still is.
#   wait_end PID [S]        waits for a child to end; returns its exit code,
#                           or 124 while it still runs.
#
# On exit, however the script ends, the at_exit commands run (last first),
# X stops and every scratch folder is removed.

X11_TMP=$(mktemp -d -t zelumo.XXXXXX)
X11_AT_EXIT=()

scratch() { mktemp -d -p "$X11_TMP"; }

at_exit() { X11_AT_EXIT+=("$1"); }

x11_exit() {
  local code=$? i
  for ((i = ${#X11_AT_EXIT[@]} - 1; i >= 0; i--)); do
    eval "${X11_AT_EXIT[i]}" || true
  done
  stop_x
  rm -rf "$X11_TMP"
  exit "$code"
}
trap x11_exit EXIT
# A signal ends the script through its exit handler too.
trap 'exit 130' INT
trap 'exit 143' TERM

start_x() {
  local fifo="$X11_TMP/displayfd" n
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  read -r -t 10 n <"$fifo" || { echo "Xvfb did not start"; exit 1; }
  rm -f "$fifo"
  export DISPLAY=":$n"
  export XDG_RUNTIME_DIR
  XDG_RUNTIME_DIR=$(scratch)
  chmod 700 "$XDG_RUNTIME_DIR"
  if [ "${1:-}" = --wm ]; then
    x11_start_wm "${2:-openbox}"
  fi
}

x11_start_wm() {
  local wm=$1 cmd i
  case $wm in
    openbox) cmd=(openbox --sm-disable) ;;
    icewm) cmd=(icewm) ;;
    xfwm4) cmd=(xfwm4 --compositor=off) ;;
    metacity) cmd=(metacity) ;;
    # GNOME's and KDE's managers want a session bus of their own.
    mutter) cmd=(dbus-run-session -- mutter --x11) ;;
    kwin) cmd=(dbus-run-session -- kwin_x11) ;;
    fluxbox) cmd=(fluxbox) ;;
    twm) cmd=(twm) ;;
    *) echo "unknown window manager $wm"; exit 2 ;;
  esac
  for i in "${cmd[0]}" "${cmd[2]:-}"; do
    case $i in "" | -*) ;; *) command -v "$i" >/dev/null || { echo "SKIP: $i is not installed"; exit 77; } ;; esac
  done
  # Its own home for its settings, and its own process group, so that
  # whatever it starts (a bus, helpers) ends with it.
  WM_HOME=$(scratch)
  HOME="$WM_HOME" GSETTINGS_BACKEND=memory setsid "${cmd[@]}" >"$WM_HOME/log" 2>&1 &
  WM_PID=$!
  if [ -n "${X11_WM_PROBE:-}" ]; then
    $X11_WM_PROBE && return 0
  elif [ "$wm" = openbox ]; then
    # Ready once it lists what it supports on the root window (its check
    # window comes a moment earlier), frame extents asked in advance among them.
    for ((i = 0; i < 200; i++)); do
      xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_REQUEST_FRAME_EXTENTS && return 0
      sleep 0.05
    done
  else
    echo "start_x --wm $wm needs X11_WM_PROBE"; exit 2
  fi
  # One that cannot run on this display at all is skipped; one that runs
  # but frames nothing fails.
  if ! kill -0 "$WM_PID" 2>/dev/null; then
    echo "SKIP: $wm cannot run here:"; tail -n 5 "$WM_HOME/log"; exit 77
  fi
  echo "$wm did not start"; tail -n 5 "$WM_HOME/log"; exit 1
}

stop_x() {
  # Either may have ended already; under set -e a failed kill must not end the caller.
  if [ -n "${WM_PID:-}" ]; then kill -- "-$WM_PID" 2>/dev/null || true; fi
  if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  WM_PID= XVFB_PID=
  wait 2>/dev/null || true
}

wait_window() {
  local name=$1 limit=${2:-10} i id inner
  for ((i = 0; i < limit * 20; i++)); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1 || true)
    # Mutter 48 draws each frame in a client of its own (mutter-x11-frames)
    # and titles it as the window it holds: the window meant is the one
    # inside, once it is shown.
    if [ -n "$id" ] && inner=$(framed_window "$id" "$name"); then id=$inner; fi
    if [ -n "$id" ] && [ "$(xwininfo -id "$id" 2>/dev/null | sed -n 's/.*Map State: *//p')" = IsViewable ]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# framed_window ID REGEX: the window so named within ID (in decimal, as
# xdotool gives ids), where ID is a frame; fails where there is none.
framed_window() {
  local child
  for child in $(xwininfo -tree -id "$1" 2>/dev/null | awk '$1 ~ /^0x[0-9a-f]+$/ {print $1}'); do
    if xdotool getwindowname "$child" 2>/dev/null | grep -qE "$2"; then
      echo $((child))
      return 0
    fi
  done
  return 1
}

wait_gone() {
  local i
  for ((i = 0; i < ${2:-3} * 20; i++)); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  return 1
}

wait_end() {
  local i
  for ((i = 0; i < ${2:-5} * 20; i++)); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$1" 2>/dev/null && return 124
  wait "$1"
}
