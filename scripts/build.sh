#!/usr/bin/env bash
# Configures and builds everything into build/ (the program is build/Zelumo):
# the program, the tests and the benchmarks (the default preset).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
