#!/usr/bin/env bash
# Installs what is missing, on Debian 12 or 13, running apt as root (or
# through sudo).
#   setup.sh play   what building and running the game need
#   setup.sh test   that and everything the tests, benchmarks and package need
set -euo pipefail

play=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  fonts-ipafont-gothic libfontconfig-dev
  # Event sounds through the desktop's sound theme, and the desktop's
  # switch for them.
  libcanberra-dev libcanberra0 libcanberra-pulse sound-theme-freedesktop libglib2.0-dev
  # The window manager's frame, to centre whole windows.
  libxcb1-dev
)
test=(
  libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick faketime e2fsprogs dosfstools fusefat
  # Real faults for the saves: a failing or stalling fsync.
  strace
  # clang for the fuzzer; its sanitizer runtime is added below, named by
  # clang's release.
  clang
  # A sound server to hear the beeps, a screen reader's bus, dark themes,
  # a window manager for the end-to-end tests.
  pulseaudio pulseaudio-utils sox gsettings-desktop-schemas libx11-dev
  at-spi2-core python3-pyatspi dbus dbus-x11
  qt6-gtk-platformtheme openbox
  # Wayland compositors (headless: weston, GNOME's mutter below, KDE's
  # kwin_wayland, sway) and Qt's Wayland platform.
  weston kwin-wayland sway qt6-wayland
  # More window managers, for the windows' placement under each. KWin's
  # frames come from its Breeze decoration, which Debian 13's kwin-x11 no
  # longer pulls in: without it KWin frames nothing.
  icewm xfwm4 metacity mutter kwin-x11 kwin-style-breeze fluxbox twm
  # Counting start-up instructions (bench/startup_instructions.sh).
  valgrind
  # The sources' layout (scripts/format.sh, the lint test).
  clang-format
  # The package and the desktop metadata: cpack's helpers and the checkers.
  dpkg-dev file lintian appstream desktop-file-utils librsvg2-bin
  # A fresh Debian 13 root for the last stage of scripts/test.sh.
  debootstrap
)

# A first game needs no recommended extras; the tests take them, as a
# desktop would have them.
case "${1:-}" in
  play) packages=("${play[@]}") extra=(--no-install-recommends) ;;
  test) packages=("${play[@]}" "${test[@]}") extra=() ;;
  *) echo "usage: $0 play|test" >&2; exit 2 ;;
esac

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_get() { $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"; }
updated=""
update() { [ -n "$updated" ] || { apt_get update -qq; updated=1; }; }

# The sanitizer runtime belongs to one clang release: the one the installed
# clang stands for, or else the one apt would install (14 on Debian 12, 19 on
# Debian 13).
clang_runtime() {
  local deps
  if dpkg-query -W -f='${Status}' clang 2>/dev/null | grep -q "install ok installed"; then
    deps=$(dpkg-query -W -f='${Depends}' clang)
  else
    deps=$(apt-cache depends clang 2>/dev/null) || return 1
  fi
  deps=$(grep -o 'clang-[0-9][0-9]*' <<<"$deps" | head -n1)
  [ -n "$deps" ] && echo "libclang-rt-${deps#clang-}-dev"
}
if [ "$1" = test ]; then
  # A machine that never ran apt-get update knows no clang yet.
  runtime=$(clang_runtime) || { update; runtime=$(clang_runtime); } ||
    { echo "apt knows no package clang" >&2; exit 1; }
  packages+=("$runtime")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
update
apt_get install -y -qq "${extra[@]}" "${missing[@]}"
