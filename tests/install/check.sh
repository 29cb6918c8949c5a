#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what lands there.
#   check.sh BUILD_DIR PREFIX ICON_FILE
set -euo pipefail
build=$1 prefix=$2 icon=$3
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

DESTDIR="$dest" cmake --install "$build" >/dev/null
root="$dest$prefix"

bin="$root/bin/Zelumo"
[ -x "$bin" ] || fail "no executable $bin"
entry="$root/share/applications/zelumo.desktop"
[ -f "$entry" ] || { fail "no desktop entry"; echo "$fails failed"; exit 1; }
[ -f "$root/share/doc/Zelumo/README.md" ] || fail "no README in share/doc/Zelumo"

get() { sed -n "s/^$1=//p" "$entry"; }
[ "$(get Type)" = Application ] || fail "Type is not Application"
[ "$(get Name)" = Zelumo ] || fail "Name is '$(get Name)'"
[ -n "$(get 'Name\[ja\]')" ] || fail "no Name[ja]"
[ -n "$(get Comment)" ] || fail "no Comment"
[ "$(get Categories)" = "Game;LogicGame;" ] || fail "Categories is '$(get Categories)'"
[ "$(get Icon)" = zelumo ] || fail "Icon is '$(get Icon)'"
# The command starts the installed program from the home directory.
exec_line=$(get Exec)
case "$exec_line" in
  *"cd && exec $prefix/bin/Zelumo"*) ;;
  *) fail "Exec does not start $prefix/bin/Zelumo at home: $exec_line" ;;
esac
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
else
  echo "desktop-file-validate not installed: entry checked by hand only"
fi

# Run the entry's command as a launcher would, with a fake program, to see
# where it starts.
home=$(mktemp -d)
fake=$(mktemp -d)
printf '#!/bin/sh\npwd > "%s/started-in"\n' "$home" >"$fake/Zelumo"
chmod +x "$fake/Zelumo"
cmd=${exec_line//$prefix\/bin\/Zelumo/$fake\/Zelumo}
cmd=${cmd#sh -c \"}
cmd=${cmd%\"}
(cd / && HOME="$home" sh -c "$cmd")
[ "$(cat "$home/started-in" 2>/dev/null)" = "$home" ] || fail "the entry's command does not start in \$HOME"
rm -rf "$home" "$fake"

installed="$root/share/icons/hicolor/32x32/apps/zelumo.xpm"
[ -f "$installed" ] || fail "no icon in the hicolor theme"
cmp -s "$icon" "$installed" || fail "the installed icon differs from $icon"
grep -q '"32 32 ' "$installed" || fail "the icon is not 32 x 32"

[ "$fails" -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "install checks passed"
