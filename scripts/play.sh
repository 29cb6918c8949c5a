#!/usr/bin/env bash
# Sets up, builds and starts the game: only what the game needs, only the
# program, optimised. The ranking file Zelumo.Rnk is kept in the directory
# the game is started from.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" play
# The same build directory and type as scripts/test.sh, which reuses it.
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELUMO_BUILD_TESTS=OFF -DZELUMO_BUILD_BENCH=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target Zelumo
exec "$here/build/Zelumo"
