#!/usr/bin/env bash
# Sets up, builds and starts the game. The ranking file Zelumo.Rnk is kept
# in the directory the game is started from.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
exec "$here/build/Zelumo"
