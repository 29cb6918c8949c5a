#!/usr/bin/env bash
# A whole game on Wayland, with no X11 at all, under each compositor this
# machine can start headless: weston, mutter (GNOME), kwin_wayland (KDE) and
# sway; one that cannot start here is skipped with the reason. Qt's wayland
# platform and no DISPLAY anywhere in the environment. The program runs with
# a fixed wall clock, so its deal is known; the tiles of the solution are
# pressed through the accessibility interface (headless compositors have no
# input devices), the result dialog, the About box and the high-score window
# are answered the same way and Game > Quit saves. The ranking file holds
# the result; the program printed nothing and loaded no X11 platform code.
# What the program asked of the compositor, from the Wayland client
# library's own log of its requests (WAYLAND_DEBUG): the main window is of
# one fixed size (minimum = maximum, which is what a compositor goes by to
# offer no maximise), every dialog names the main window as its parent and,
# where the compositor and Qt know xdg-dialog, is modal to it. Who drew the
# title bars: the compositor, or Qt with the decoration it should have
# chosen (Adwaita on GNOME where it is installed, else its default).
#   wayland.sh PROGRAM DEAL_SOLVER
set -euo pipefail
program=$1
solver=$2
python=/usr/bin/python3
unset DISPLAY
if [ -z "${ZELUMO_ON_BUS:-}" ]; then
  for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (dbus, at-spi2-core)"; exit 77; }
  done
  compgen -G '/usr/lib/*/faketime/libfaketime.so.1' >/dev/null || { echo "SKIP: libfaketime is not installed (faketime)"; exit 77; }
  $python -c 'import pyatspi' 2>/dev/null || { echo "SKIP: $python has no pyatspi (python3-pyatspi)"; exit 77; }
  ZELUMO_ON_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"   # scratch, at_exit, fake_clock; no X server is started
fail() { echo "FAIL: $*"; exit 1; }
# own_output FILE: what the program wrote itself, without what Qt logs
# under its own categories (qt.*) about the environment: the test's own
# AT-SPI client's questions (about objects already gone; Qt 6.11's
# GetApplicationBusAddress), a compositor's focus notes (mutter's text input
# under Qt 6.8). The game's own lines start with "Zelumo:" and are kept, as
# is anything else. What Qt said is shown on standard error, as a note.
own_output() {
  grep -E '^qt\.[A-Za-z0-9_.]+: ' "$1" | sort | uniq -c | sed 's/^/note: Qt said: /' >&2 || true
  grep -v -E '^qt\.[A-Za-z0-9_.]+: ' "$1" || true
}

export XDG_RUNTIME_DIR
XDG_RUNTIME_DIR=$(scratch)
chmod 700 "$XDG_RUNTIME_DIR"
compositor= bus= pid= sway_dir=
cleanup() {
  local p
  for p in $pid $compositor $bus; do kill "$p" 2>/dev/null || true; done
  [ -z "$sway_dir" ] || rm -rf "$sway_dir"
}
at_exit cleanup

if [ -z "${ZELUMO_COMPOSITOR:-}" ]; then
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  bus=$!
  for ((i = 0; i < 100; i++)); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.05
  done
fi

when='2026-12-14 10:00:00'
seed=$(TZ=UTC date -d "$when" +%s)
read -r -a moves < <("$solver" "$seed" 1 --tiles)
[ ${#moves[@]} -gt 0 ] || fail "the solver gave no moves"

# wait_socket PATH LOG: waits up to 20 s for the compositor ($compositor)
# to open its socket; prints the log's end and returns 1 if it never does.
wait_socket() {
  for ((i = 0; i < 400; i++)); do
    [ -S "$1" ] && return 0
    kill -0 "$compositor" 2>/dev/null || break
    sleep 0.05
  done
  tail -n 5 "$2"
  return 1
}

# start_NAME LOG: starts that compositor in the background ($compositor)
# and sets display, the program's WAYLAND_DISPLAY; or prints why it
# cannot and returns 1.
start_weston() {
  command -v weston >/dev/null || { echo "weston is not installed (weston)"; return 1; }
  display=zelumo-weston-$$
  weston --backend=headless-backend.so --use-pixman --socket="$display" --idle-time=0 >"$1" 2>&1 &
  compositor=$!
  wait_socket "$XDG_RUNTIME_DIR/$display" "$1" || { echo "weston's headless back end did not start"; return 1; }
}
start_mutter() {
  command -v mutter >/dev/null || { echo "mutter is not installed (mutter)"; return 1; }
  display=zelumo-mutter-$$
  mutter --wayland --headless --no-x11 --virtual-monitor 1024x768 --wayland-display="$display" >"$1" 2>&1 &
  compositor=$!
  wait_socket "$XDG_RUNTIME_DIR/$display" "$1" || { echo "mutter's headless mode did not start"; return 1; }
}
start_kwin() {
  command -v kwin_wayland >/dev/null || { echo "kwin_wayland is not installed (kwin-wayland)"; return 1; }
  # The installed binary carries a file capability, which a sandbox may
  # refuse to run; a copy carries none. It keeps its name: KWin's own Qt
  # platform serves only a program of that name.
  local copy
  copy=$(scratch)/kwin_wayland
  cp "$(command -v kwin_wayland)" "$copy"
  display=zelumo-kwin-$$
  "$copy" --virtual --socket "$display" --width 1024 --height 768 --no-lockscreen --no-global-shortcuts \
    >"$1" 2>&1 &
  compositor=$!
  wait_socket "$XDG_RUNTIME_DIR/$display" "$1" || { echo "kwin_wayland --virtual did not start"; return 1; }
}
start_sway() {
  command -v sway >/dev/null || { echo "sway is not installed (sway)"; return 1; }
  # sway refuses to run as root: as root it runs as nobody, in a folder of
  # its own that the program reaches by the socket's whole path.
  local as=()
  sway_dir=$(mktemp -d /tmp/zelumo-sway.XXXXXX)
  if [ "$(id -u)" -eq 0 ]; then
    id nobody >/dev/null 2>&1 || { echo "there is no user nobody to run sway as"; return 1; }
    chown nobody "$sway_dir"
    as=(runuser -u nobody --)
  fi
  chmod 700 "$sway_dir"
  "${as[@]}" env -i PATH=/usr/bin:/bin HOME="$sway_dir" XDG_RUNTIME_DIR="$sway_dir" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 sway -c /dev/null >"$1" 2>&1 &
  compositor=$!
  for ((i = 0; i < 400; i++)); do
    display=$(compgen -G "$sway_dir/wayland-*[0-9]" | head -n1) && break
    sleep 0.05
  done
  [ -n "$display" ] || { tail -n 5 "$1"; echo "sway's headless back end did not start"; return 1; }
}

# stop_compositor: ends it and waits for it (runuser hands the signal on).
stop_compositor() {
  kill "$compositor" 2>/dev/null || true
  wait_end "$compositor" 10 || true
  compositor=
  [ -z "$sway_dir" ] || rm -rf "$sway_dir"
  sway_dir=
}

# requests LOG: what the program asked of the compositor for each window,
# from the client library's log (requests are the lines with "->"): one
# line a toplevel, "title|parent's title|min size|max size", the sizes as
# last asked.
requests() {
  # libwayland up to 1.21 names objects interface@id, later ones
  # interface#id, after a timestamp (seconds, or in unstable's the time of
  # day) and maybe a queue's name.
  sed -n 's/^\[ *[0-9:.]*\] .*-> //p' "$1" | sed 's/\([A-Za-z0-9_]\)#\([0-9]\)/\1@\2/g' | awk '
    match($0, /^xdg_surface@[0-9]+\.get_toplevel\(new id xdg_toplevel@[0-9]+\)/) {
      id = $0; sub(/.*new id /, "", id); sub(/\).*/, "", id)
      n++; current[id] = n; order[n] = n
      next
    }
    match($0, /^xdg_toplevel@[0-9]+\./) {
      id = substr($0, 1, RLENGTH - 1); rest = substr($0, RLENGTH + 1)
      if (!(id in current)) next
      k = current[id]
      if (rest ~ /^set_title\(/) { t = rest; sub(/^set_title\("/, "", t); sub(/"\)$/, "", t); title[k] = t }
      else if (rest ~ /^set_parent\(xdg_toplevel@/) { p = rest; sub(/^set_parent\(/, "", p); sub(/\)$/, "", p); parent[k] = current[p] }
      else if (rest ~ /^set_parent\(nil\)/) parent[k] = ""
      else if (rest ~ /^set_min_size\(/) { s = rest; sub(/^set_min_size\(/, "", s); sub(/\)$/, "", s); gsub(/ /, "", s); min[k] = s }
      else if (rest ~ /^set_max_size\(/) { s = rest; sub(/^set_max_size\(/, "", s); sub(/\)$/, "", s); gsub(/ /, "", s); max[k] = s }
    }
    END { for (k = 1; k <= n; k++) printf "%s|%s|%s|%s\n", title[k], (parent[k] != "" ? title[parent[k]] : ""), min[k], max[k] }'
}

# play_under NAME: the whole game under that compositor; returns 77 with
# the reason printed if the compositor cannot start here.
play_under() {
  local name=$1 work log
  work=$(scratch)
  log=$work/$name.log
  "start_$name" "$log" >"$work/reason" || { echo "SKIP: $name: $(cat "$work/reason")"; stop_compositor; return 77; }
  cd "$work"
  # No sound server: the beep must not start one (it falls back silently
  # here). WAYLAND_DEBUG makes the client library log the requests.
  (
    export WAYLAND_DISPLAY=$display QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
      PULSE_SERVER=unix:/nonexistent WAYLAND_DEBUG=client
    unset XDG_CURRENT_DESKTOP
    fake_clock "$when" "$program"
  ) 2>"$work/stderr" &
  pid=$!

  local start elapsed
  start=$(date +%s.%N)
  $python "$here/../a11y/atspi.py" play "${moves[@]}" || fail "$name: playing: $(tail -n 5 "$work/stderr")"
  $python "$here/../a11y/atspi.py" result "山田太郎" || fail "$name: the result dialog: $(tail -n 5 "$work/stderr")"
  elapsed=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { printf "%.2f", a - b }')

  # What ran: Qt's wayland platform, and no X11 platform code at all.
  local maps
  maps=$(cat "/proc/$pid/maps")
  cp "/proc/$pid/maps" "$work/maps"
  grep -q 'libqwayland' <<<"$maps" || fail "$name: the wayland platform plugin is not loaded"
  ! grep -qE 'libqxcb|libQt6XcbQpa' <<<"$maps" || fail "$name: the X11 platform plugin was loaded"
  tr '\0' '\n' <"/proc/$pid/environ" | grep -q '^DISPLAY=' && fail "$name: DISPLAY reached the program"
  echo "ok: $name: the game runs on Qt's wayland platform; no X11 platform code, no DISPLAY"

  # The About box, then the high-score window, each closed by its OK.
  $python "$here/../a11y/atspi.py" open About >/dev/null || fail "$name: Help > About"
  $python "$here/../a11y/atspi.py" ok "ﾊﾞｰｼﾞｮﾝ情報" >/dev/null || fail "$name: the About box"
  $python "$here/../a11y/atspi.py" open Score >/dev/null || fail "$name: Option > Score"
  $python "$here/../a11y/atspi.py" ok "High Score [Level Easy]" >/dev/null || fail "$name: the high-score window"

  $python "$here/../a11y/atspi.py" menu Quit >/dev/null || fail "$name: Game > Quit"
  local code=0
  wait_end "$pid" 10 || code=$?
  [ "$code" -eq 0 ] || fail "$name: exit code $code: $(tail -n 5 "$work/stderr")"
  pid=
  # Beside the client library's log and what Qt logs of the test's own
  # AT-SPI client's questions (own_output):
  local printed
  printed=$(own_output "$work/stderr" | grep -Ev '^\[ *[0-9:]+\.[0-9]+\] ' || true)
  [ -z "$printed" ] || fail "$name: the program printed: $printed"
  echo "ok: $name: the game ended with code 0 and printed nothing"

  # Who drew the title bars: the compositor where it answered that it
  # draws them (xdg-decoration, server side: mode 2), else Qt, with its
  # default decoration plugin, the desktop named by no one.
  local plugin decorations wanted=bradient
  decorations=$(sed -n 's|^.* \(/.*/plugins\)/platforms/libqwayland[^/]*\.so$|\1|p' "$work/maps" | head -n1)
  decorations=$decorations/wayland-decoration-client
  plugin=$(sed -n 's|.*/wayland-decoration-client/lib\([A-Za-z0-9_]*\)\.so.*|\1|p' "$work/maps" | sort -u | tr '\n' ' ')
  plugin=${plugin% }
  if grep -qE 'zxdg_toplevel_decoration_v1[@#][0-9]+\.configure\(2\)' "$work/stderr"; then
    echo "ok: $name: the compositor draws the title bars${plugin:+ (Qt loaded the decoration $plugin)}"
  else
    [ "$plugin" = "$wanted" ] || fail "$name: Qt's decoration is '${plugin:-none}', not $wanted"
    echo "ok: $name: Qt draws the title bars with its decoration $plugin (installed: $(ls "$decorations" | tr '\n' ' '))"
  fi

  # In a GNOME session (the desktop named GNOME) Qt takes its Adwaita
  # decoration where the distribution ships it (Qt 6.8 and later): the
  # program is started once more there, in a folder of its own, until Qt
  # has loaded a decoration.
  if [ "$name" = mutter ]; then
    local gnome gnome_dir
    [ -e "$decorations/libadwaita.so" ] && wanted=adwaita
    gnome_dir=$(scratch)
    (cd "$gnome_dir" && WAYLAND_DISPLAY=$display QT_QPA_PLATFORM=wayland XDG_CURRENT_DESKTOP=GNOME \
      PULSE_SERVER=unix:/nonexistent exec "$program") >"$gnome_dir/log" 2>&1 &
    gnome=$!
    wait_for 30 grep -q /wayland-decoration-client/ "/proc/$gnome/maps" || true
    plugin=$(sed -n 's|.*/wayland-decoration-client/lib\([A-Za-z0-9_]*\)\.so.*|\1|p' "/proc/$gnome/maps" | sort -u)
    kill "$gnome"
    wait_end "$gnome" 10 || true
    [ "$plugin" = "$wanted" ] || fail "$name: on GNOME Qt's decoration is '${plugin:-none}', not $wanted: $(grep -v '^\[' "$gnome_dir/log" | tail -n 5)"
    echo "ok: $name: on GNOME Qt draws the title bars with its decoration $plugin"
  fi

  # What the compositor was asked.
  local asked main title
  asked=$(requests "$work/stderr")
  sed "s/^/  $name: title|parent|min|max: /" <<<"$asked"
  main=$(grep '^Zelumo|' <<<"$asked" | head -n1)
  [ -n "$main" ] || fail "$name: no toplevel titled Zelumo in the protocol log"
  IFS='|' read -r _ _ min max <<<"$main"
  [ -n "$min" ] && [ "$min" = "$max" ] && [ "$min" != 0,0 ] ||
    fail "$name: the main window is not of one fixed size (min $min, max $max)"
  for title in "(^v^)/ Congratulations!" "ﾊﾞｰｼﾞｮﾝ情報" "High Score [Level Easy]"; do
    awk -F'|' -v t="$title" '$1 == t && $2 == "Zelumo" { found = 1 } END { exit !found }' <<<"$asked" ||
      fail "$name: $title does not name the main window as its parent: $(grep -F "$title" <<<"$asked" || echo 'no such toplevel')"
  done
  echo "ok: $name: the main window is of one size ($min); every dialog names it as its parent"
  # Modal to the main window too, where the compositor offers that
  # (xdg-dialog) and Qt takes it: each of the three modal dialogs.
  if grep -q 'wl_registry[@#][0-9]*\.bind(.*"xdg_wm_dialog_v1"' "$work/stderr"; then
    local modal
    modal=$(grep -cE 'xdg_dialog_v1[@#][0-9]+\.set_modal\(\)' "$work/stderr" || true)
    [ "$modal" -ge 3 ] || fail "$name: $modal dialogs told the compositor they are modal, not 3"
    echo "ok: $name: the dialogs are modal to the main window (xdg-dialog, $modal)"
  else
    echo "ok: $name: no xdg-dialog here (compositor or Qt): the parent alone places the dialogs"
  fi
  # Newer Qt asks sizes with its own title bar and borders included: what
  # the 209-pixel main window is asked more is theirs. Each dialog keeps the
  # width it was laid out with.
  local laid wide frame=$((${min%%,*} - 209))
  for laid in "(^v^)/ Congratulations!|272" "ﾊﾞｰｼﾞｮﾝ情報|157" "High Score [Level Easy]|242"; do
    title=${laid%|*}
    wide=$(awk -F'|' -v t="$title" -v f="$frame" '$1 == t { split($3, m, ","); print m[1] - f; exit }' <<<"$asked")
    [ "${wide:-0}" -eq "${laid##*|}" ] || fail "$name: $title is ${wide:-?} wide, not ${laid##*|}"
  done
  echo "ok: $name: the dialogs keep their widths"

  stop_compositor
  local file=Zelumo.Rnk
  [ -f "$file" ] || fail "$name: no ranking file"
  [ "$(tr -cd '\n' <"$file" | wc -c)" -eq 90 ] || fail "$name: not 90 lines"
  grep -c $'\r$' "$file" | grep -qx 90 || fail "$name: a line without CR LF"
  line() { sed -n "$(($1 + 1))p" "$file" | tr -d '\r'; }
  local time_text
  time_text=$(line 0)
  [[ $time_text =~ ^[0-9]{3}$ ]] || fail "$name: time text '$time_text'"
  awk -v s="$((10#$time_text))" -v e="$elapsed" 'BEGIN { exit !(s <= e) }' ||
    fail "$name: time $time_text for $elapsed s of play"
  [ "$(line 1)" = "$(printf '%s' "山田太郎" | iconv -f UTF-8 -t CP932)" ] || fail "$name: name: $(line 1 | od -c | head -2)"
  [ "$(line 2)" = "2026/12/14" ] || fail "$name: date: $(line 2)"
  echo "e2e wayland: $name passed (${#moves[@]} moves, time $time_text, first place on Easy)"
}

# One compositor a run of this script, so that each has its own clean-up.
if [ -n "${ZELUMO_COMPOSITOR:-}" ]; then
  play_under "$ZELUMO_COMPOSITOR"
  exit 0
fi
passed=()
for name in ${ZELUMO_COMPOSITORS:-weston mutter kwin sway}; do
  code=0
  ZELUMO_COMPOSITOR=$name bash "$0" "$@" || code=$?
  [ "$code" -eq 0 ] && passed+=("$name")
  [ "$code" -eq 0 ] || [ "$code" -eq 77 ] || exit "$code"
done
[ ${#passed[@]} -gt 0 ] || { echo "SKIP: no Wayland compositor could start here"; exit 77; }
echo "e2e wayland: passed under ${passed[*]}"
