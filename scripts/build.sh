#!/usr/bin/env bash
# Configures and builds everything into build/ (the program is build/Zelumo):
# the program, the tests and the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELUMO_BUILD_TESTS=ON -DZELUMO_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
