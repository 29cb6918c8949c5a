#!/usr/bin/env bash
# Installs what is missing, on Debian 12, running apt as root (or through sudo).
#   setup.sh play   what building and running the game need
#   setup.sh test   that and everything the tests, benchmarks and package need
set -euo pipefail

play=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  fonts-ipafont-gothic
  # Event sounds through the desktop's sound theme, and the desktop's
  # switch for them.
  libcanberra-dev libcanberra0 libcanberra-pulse sound-theme-freedesktop libglib2.0-dev
  # The window manager's frame, to centre whole windows.
  libxcb1-dev
)
test=(
  libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick faketime e2fsprogs
  clang libclang-rt-14-dev
  # A sound server to hear the beeps, a screen reader's bus, dark themes,
  # a window manager for the end-to-end tests.
  pulseaudio pulseaudio-utils sox gsettings-desktop-schemas libx11-dev
  at-spi2-core python3-pyatspi dbus dbus-x11
  qt6-gtk-platformtheme openbox
  # More window managers, for the windows' placement under each.
  icewm xfwm4 metacity mutter kwin-x11 fluxbox twm
  # The package and the desktop metadata: cpack's helpers and the checkers.
  dpkg-dev file lintian appstream desktop-file-utils librsvg2-bin
)

# A first game needs no recommended extras; the tests take them, as a
# desktop would have them.
case "${1:-}" in
  play) packages=("${play[@]}") extra=(--no-install-recommends) ;;
  test) packages=("${play[@]}" "${test[@]}") extra=() ;;
  *) echo "usage: $0 play|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${extra[@]}" "${missing[@]}"
