#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what lands there.
#   check.sh BUILD_DIR PREFIX SOURCE_DIR APP_ID BINDIR DOCDIR ICON_SIZES
# (ICON_SIZES: the sizes of the PNG icons, one argument, space-separated)
set -euo pipefail
build=$1 prefix=$2 src=$3 id=$4 bindir=$5 docdir=$6 icon_sizes=$7
dest=$(mktemp -d)
fake= home=
trap 'rm -rf "$dest" "$fake" "$home"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

DESTDIR="$dest" cmake --install "$build" >/dev/null
root="$dest$prefix"

bin="$root/$bindir/Zelumo"
[ -x "$bin" ] || fail "no executable $bin"
launcher="$root/$bindir/zelumo-launch"
[ -x "$launcher" ] || fail "no launcher $launcher"
entry="$root/share/applications/$id.desktop"
[ -f "$entry" ] || { fail "no desktop entry $id.desktop"; echo "$fails failed"; exit 1; }
doc="$root/$docdir"
for f in README.md docs/ranking-file.md copyright changelog.gz; do
  [ -f "$doc/$f" ] || fail "no $f in $docdir"
done

get() { sed -n "s/^$1=//p" "$entry"; }
[ "$(get Type)" = Application ] || fail "Type is not Application"
[ "$(get Name)" = Zelumo ] || fail "Name is '$(get Name)'"
[ -n "$(get 'Name\[ja\]')" ] || fail "no Name[ja]"
[ -n "$(get Comment)" ] || fail "no Comment"
[ "$(get Categories)" = "Game;LogicGame;" ] || fail "Categories is '$(get Categories)'"
[ "$(get Icon)" = "$id" ] || fail "Icon is '$(get Icon)'"
# Qt names the window's class after the program: docks match it to the entry.
[ "$(get StartupWMClass)" = Zelumo ] || fail "StartupWMClass is '$(get StartupWMClass)'"
# The entry runs the installed launcher, at the prefix it was installed to.
exec_line=$(get Exec)
[ "$exec_line" = "$prefix/$bindir/zelumo-launch" ] || fail "Exec is '$exec_line', not $prefix/$bindir/zelumo-launch"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
else
  echo "desktop-file-validate not installed: entry checked by hand only"
fi

meta="$root/share/metainfo/$id.metainfo.xml"
[ -f "$meta" ] || fail "no AppStream metadata $id.metainfo.xml"
grep -q "<id>$id</id>" "$meta" || fail "the metadata's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" || fail "the metadata launches no $id.desktop"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$meta" || fail "appstreamcli rejects the metadata"
else
  echo "appstreamcli not installed: metadata checked by hand only"
fi

man="$root/share/man/man6/Zelumo.6.gz"
[ -f "$man" ] || fail "no manual page in section 6"
[ "$(readlink "$root/share/man/man6/zelumo-launch.6.gz")" = Zelumo.6.gz ] || fail "zelumo-launch has no manual page"
# (grep reads to the end: an early exit would break the pipe.)
zcat "$man" | grep '^\.TH ZELUMO 6' >/dev/null || fail "the manual page is not headed for section 6"

# Icons: the scalable design and a PNG of each size, each really that size.
cmp -s "$src/assets/zelumo.svg" "$root/share/icons/hicolor/scalable/apps/$id.svg" || fail "no scalable icon"
[ -n "$icon_sizes" ] || fail "no icon sizes given"
for size in $icon_sizes; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
  if [ ! -f "$png" ]; then fail "no ${size}x${size} icon"; continue; fi
  # PNG header: width and height as 32-bit big-endian at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done

# The launcher, run as the menu would from anywhere, with a stand-in for the
# game that reports where it was started.
fake=$(mktemp -d)
cp "$launcher" "$fake/zelumo-launch"
printf '#!/bin/sh\npwd > "%s/started-in"\n' "$fake" >"$fake/Zelumo"
chmod +x "$fake/Zelumo"
started() { cat "$fake/started-in" 2>/dev/null; rm -f "$fake/started-in"; }
home=$(mktemp -d)
# Without XDG_DATA_HOME: ~/.local/share/zelumo, made with its parents.
(cd / && env -u XDG_DATA_HOME HOME="$home" "$fake/zelumo-launch")
[ "$(started)" = "$home/.local/share/zelumo" ] || fail "the launcher does not start in ~/.local/share/zelumo"
# With it: that folder's zelumo, and an existing folder is kept as it is.
mkdir -p "$home/data/zelumo"
echo kept >"$home/data/zelumo/Zelumo.Rnk"
(cd / && HOME="$home" XDG_DATA_HOME="$home/data" "$fake/zelumo-launch")
[ "$(started)" = "$home/data/zelumo" ] || fail "the launcher ignores XDG_DATA_HOME"
[ "$(cat "$home/data/zelumo/Zelumo.Rnk")" = kept ] || fail "the launcher touched the ranking file"
# A data folder that can't be made: the game still starts, at home.
touch "$home/blocked"
(cd / && HOME="$home" XDG_DATA_HOME="$home/blocked" "$fake/zelumo-launch" 2>/dev/null)
[ "$(started)" = "$home" ] || fail "the launcher does not fall back to home when the folder can't be made"

[ "$fails" -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "install checks passed"
