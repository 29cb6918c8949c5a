#!/usr/bin/env bash
# Makes the Debian package with cpack, checks its fields and contents, runs
# lintian on it, then unpacks it and starts the unpacked game under Xvfb,
# once as the menu does (through the launcher) and once from a shell.
#   package.sh BUILD_DIR APP_ID ICON_SIZES
# (ICON_SIZES: the sizes of the icon's drawings, one argument, space-separated)
set -euo pipefail
build=$1 id=$2 icon_sizes=$3
for tool in dpkg-deb dpkg-shlibdeps lintian file; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed (dpkg-dev, lintian, file)"; exit 77; }
done
. "$(dirname "$0")/../e2e/lib.sh"

work=$(scratch)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
}
at_exit cleanup

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zelumo ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
depends=$(field Depends)
recommends=$(field Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"

# Every shared library the program links comes from a package it depends on.
# (Whole outputs to files: an early-exiting reader would break the pipe.)
ldconfig -p >"$work/ldcache"
readelf -d "$build/Zelumo" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' >"$work/needed"
[ -s "$work/needed" ] || fail "readelf finds no shared libraries in $build/Zelumo"
# owner_of SONAME: the package that holds the library of that name here.
owner_of() {
  local path
  path=$(awk -v l="$1" '$1 == l && /x86-64/ {print $NF}' "$work/ldcache" | sed -n 1p)
  [ -n "$path" ] || return 1
  dpkg -S "$(readlink -f "$path")" >"$work/owner" 2>/dev/null || dpkg -S "$path" >"$work/owner"
  sed -n '1s/:.*//p' "$work/owner"
}
while read -r lib; do
  owner=$(owner_of "$lib") || fail "$lib is not in the linker's cache"
  [[ ", $depends," == *", $owner"[\ ,]* ]] || fail "links $lib from $owner, which Depends lacks"
done <"$work/needed"
# libcanberra is opened at run time, not linked: recommended, as its output
# plugin and sounds are, by the name of the package that holds it here.
canberra=$(owner_of libcanberra.so.0) || fail "libcanberra.so.0 is not in the linker's cache"
grep -qx 'libcanberra.so.0' "$work/needed" && fail "the program links libcanberra, which it should open at the first beep"
for want in fonts-ipafont-gothic "$canberra" sound-theme-freedesktop libcanberra-pulse gsettings-desktop-schemas; do
  [[ ", $recommends," == *", $want"[\ ,]* ]] || fail "Recommends lacks $want"
done

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for f in ./usr/games/Zelumo ./usr/games/zelumo-launch "./usr/share/applications/$id.desktop" \
  "./usr/share/metainfo/$id.metainfo.xml" ./usr/share/man/man6/Zelumo.6.gz \
  "./usr/share/icons/hicolor/scalable/apps/$id.svg" "./usr/share/icons/hicolor/256x256/apps/$id.png" \
  ./usr/share/doc/zelumo/copyright ./usr/share/doc/zelumo/changelog.gz; do
  grep -qxF "$f" "$work/contents" || fail "the package lacks $f"
done
grep -q '^\./usr/local/' "$work/contents" && fail "the package installs into /usr/local"

lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"

root="$work/root"
dpkg-deb -x "$deb" "$root"
[ "$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$id.desktop")" = /usr/games/zelumo-launch ] ||
  fail "the menu entry does not run /usr/games/zelumo-launch"

start_x
home="$work/home"
mkdir -p "$home" "$work/shell"

# icon_sizes WINDOW: the sizes of the icons the window offers, ascending
# (the whole property: by default xprop reads only the start of a large one),
# once it offers any: the game gives its icon right after its first paint.
icon_sizes() {
  local sizes i
  for ((i = 0; i < 100; i++)); do
    sizes=$(xprop -len 1000000 -id "$1" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x [0-9]*).*/\1/p' | sort -n | tr '\n' ' ')
    [ -z "$sizes" ] || break
    sleep 0.1
  done
  printf '%s' "$sizes"
}

# As from the menu: the launcher makes the data folder and the game starts
# there, offering its icon in every size.
(cd / && HOME="$home" XDG_DATA_HOME="$home/data" exec "$root/usr/games/zelumo-launch") &
pid=$!
win=$(wait_window '^Zelumo$' 20) || fail "the unpacked game shows no window"
[ "$(readlink "/proc/$pid/exe")" = "$root/usr/games/Zelumo" ] || fail "the launcher ran $(readlink "/proc/$pid/exe")"
[ "$(readlink "/proc/$pid/cwd")" = "$home/data/zelumo" ] || fail "started from the menu in $(readlink "/proc/$pid/cwd")"
# Up to 128 px, as a window's icon goes; the desktop takes 256 from the
# icon theme.
listed=$(for s in $icon_sizes; do if [ "$s" -le 128 ]; then echo "$s"; fi; done | sort -n | tr '\n' ' ')
[ -n "$listed" ] || fail "no icon sizes given"
icons=$(icon_sizes "$win")
[ "$icons" = "$listed" ] || fail "the window offers icons of sizes '$icons'"
xprop -id "$win" WM_CLASS | grep '"Zelumo"' >/dev/null || fail "WM_CLASS does not name Zelumo, as StartupWMClass says"
menu_quit "$win"
ended 10
[ "$(wc -l <"$home/data/zelumo/Zelumo.Rnk")" -eq 90 ] || fail "no ranking file in the data folder"

# From a shell: the current folder, as ever. At twice the density the
# window's icons come in twice the pixels (44 and 96 scaled down from the
# next drawing, the rest drawn at their size).
(cd "$work/shell" && HOME="$home" XDG_DATA_HOME="$home/data" QT_SCALE_FACTOR=2 exec "$root/usr/games/Zelumo") &
pid=$!
win=$(wait_window '^Zelumo$' 20) || fail "the unpacked game shows no window from a shell"
[ "$(readlink "/proc/$pid/cwd")" = "$work/shell" ] || fail "started from a shell in $(readlink "/proc/$pid/cwd")"
icons=$(icon_sizes "$win")
doubled=$(for s in $listed; do echo $((2 * s)); done | sort -nu | tr '\n' ' ')
[ "$icons" = "$doubled" ] || fail "at twice the density the window offers icons of sizes '$icons'"
menu_quit "$win"
ended 10
[ -f "$work/shell/Zelumo.Rnk" ] || fail "no ranking file in the shell's folder"

echo "package checks passed"
