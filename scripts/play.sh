#!/usr/bin/env bash
# Sets up, builds and starts the game: only what the game needs, only the
# program, optimised. The ranking file Zelumo.Rnk is kept in the directory
# the game is started from.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" play
# The play preset: build/ as RelWithDebInfo, as scripts/test.sh reuses it.
(cd "$here" && cmake --preset play >/dev/null && cmake --build --preset play -j"$(nproc)")
exec "$here/build/Zelumo"
