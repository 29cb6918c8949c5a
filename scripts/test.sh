#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$here/scripts/setup.sh" test

echo "== build and test"
"$here/scripts/build.sh"
(cd "$here/build" && ctest --output-on-failure -j"$jobs")
count() { (cd "$1" && ctest -N | sed -n 's/^Total Tests: //p'); }
passed=$(count "$here/build")

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELUMO_SANITIZE=ON >/dev/null
cmake --build "$here/build-asan" -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$here/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$here/build-asan" && ctest --output-on-failure -j"$jobs")
passed=$((passed + $(count "$here/build-asan")))

echo "== fuzz the ranking loader and StrToInt (clang, libFuzzer)"
CC=clang CXX=clang++ cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELUMO_FUZZ=ON -DZELUMO_BUILD_TESTS=OFF -DZELUMO_BUILD_BENCH=OFF >/dev/null
cmake --build "$here/build-fuzz" -j"$jobs" --target ranking_fuzz
found=$(mktemp -d)
ZELUMO_FUZZ_DIR=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
export ZELUMO_FUZZ_DIR
trap 'rm -rf "$found" "$ZELUMO_FUZZ_DIR"' EXIT
"$here/build-fuzz/tests/fuzz/ranking_fuzz" -max_total_time="${ZELUMO_FUZZ_SECONDS:-45}" -timeout=10 -max_len=65536 \
  -rss_limit_mb=2048 -print_final_stats=1 "$found" "$here/tests/fuzz/corpus" >"$here/build-fuzz/fuzz.log" 2>&1 ||
  { tail -n 60 "$here/build-fuzz/fuzz.log"; echo "fuzzing found a fault"; exit 1; }
grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$here/build-fuzz/fuzz.log"
echo "fuzzing: no crash, hang or sanitizer report"

# Every step above stops the script on a failure, so reaching here means all passed.
echo "all: $((passed + 1)) passed, 0 failed"
