#!/usr/bin/env bash
# A player's machine without GoogleTest: configuring still succeeds, says
# the tests are skipped, and leaves them out.
#   no_gtest.sh SOURCE_DIR
set -euo pipefail
src=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  >"$out/configure.log" 2>&1 || { cat "$out/configure.log"; echo "FAIL: configuring without GoogleTest failed"; exit 1; }
grep -q "GoogleTest not found.*tests are skipped" "$out/configure.log" ||
  { cat "$out/configure.log"; echo "FAIL: no message that the tests are skipped"; exit 1; }
ninja -C "$out" -t targets all >"$out/targets"
grep -q '^Zelumo:' "$out/targets" || { echo "FAIL: the game is not among the targets"; exit 1; }
if grep -q '^tests/' "$out/targets"; then echo "FAIL: test targets were configured"; exit 1; fi
echo "configures without GoogleTest"
