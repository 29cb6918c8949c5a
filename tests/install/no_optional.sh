#!/usr/bin/env bash
# A machine without the optional headers (libcanberra, GIO, xcb, Xlib):
# configuring still succeeds and its summary says what was left out, the
# code that would use them compiles without them, and the sound test skips
# with the reason.
#   no_optional.sh SOURCE_DIR
set -euo pipefail
src=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# pkg-config sees every module of this machine but those.
hidden="libcanberra.pc gio-2.0.pc gio-unix-2.0.pc xcb.pc"
mkdir "$out/pc"
IFS=: read -ra dirs <<<"$(pkg-config --variable pc_path pkg-config)"
for dir in "${dirs[@]}"; do
  for pc in "$dir"/*.pc; do
    [ -e "$pc" ] || continue
    name=${pc##*/}
    [[ " $hidden " == *" $name "* || -e "$out/pc/$name" ]] || ln -s "$pc" "$out/pc/$name"
  done
done
PKG_CONFIG_LIBDIR=$out/pc cmake -S "$src" -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON -DZELUMO_BUILD_BENCH=OFF >"$out/configure.log" 2>&1 ||
  { cat "$out/configure.log"; fail "configuring without the optional headers failed"; }

# The summary's lists: "-- The following features have been disabled:",
# then " * NAME, ..." lines.
section() { awk -v head="$1" 'index($0, head) { on = 1; next } on && /^-- / { on = 0 } on && /^ \* / { print $2 }' \
  "$out/configure.log" | tr -d ,; }
disabled=$(section "features have been disabled")
for feature in xcb libcanberra gio Xlib; do
  grep -qx "$feature" <<<"$disabled" || { cat "$out/configure.log"; fail "the summary does not list $feature as disabled"; }
done
echo "configured; the summary lists as disabled: $(tr '\n' ' ' <<<"$disabled")"

# The beep and the window placement compile without the headers.
ninja -C "$out/build" platform/ui/CMakeFiles/zelumo_platform_ui.dir/Beep.cpp.o \
  platform/ui/CMakeFiles/zelumo_platform_ui.dir/WindowPlacement.cpp.o >"$out/build.log" 2>&1 ||
  { cat "$out/build.log"; fail "the beep or the window placement does not compile without the optional headers"; }
echo "Beep.cpp and WindowPlacement.cpp compile without them"

# Without Xlib the sound test is a skip that says why.
ctest --test-dir "$out/build" -R '^test_beep_sound$' -V >"$out/ctest.log" 2>&1 || { cat "$out/ctest.log"; fail "ctest failed"; }
grep -q "SKIP: bellwatch is not built" "$out/ctest.log" && grep -q "Skipped" "$out/ctest.log" ||
  { cat "$out/ctest.log"; fail "test_beep_sound did not skip with its reason"; }
echo "test_beep_sound skips: $(sed -n 's/^[0-9]*: SKIP: //p' "$out/ctest.log" | head -n1)"
