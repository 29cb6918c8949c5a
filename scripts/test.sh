#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build with its unit tests
# first (a failing one stops everything there), then the rest of its suite,
# then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the fuzzers, then the normal build and
# suite once more in a fresh Debian 13 root from a clean clone
# (scripts/debian-root.sh trixie). Each build is a preset of CMakePresets.json; the
# normal one runs the steps of its workflow preset.
#   test.sh          all of it
#   test.sh normal   only the normal build and suite
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
case "${1:-all}" in
  all | normal) mode=${1:-all} ;;
  *) echo "usage: $0 [normal]" >&2; exit 2 ;;
esac
jobs="$(nproc)"
scripts/setup.sh test
. scripts/lib/tally.sh

# build/ may come from scripts/play.sh: the default preset turns the tests
# and benchmarks back on there, and warnings into errors. The steps of the
# default workflow: configure, build, the unit tests (test preset unit, which
# writes build/ctest-junit-unit.xml), then every other test (preset rest,
# build/ctest-junit-rest.xml).
echo "== build and test"
cmake --preset default
cmake --build --preset default -j"$jobs"
rm -f build/ctest-junit-unit.xml build/ctest-junit-rest.xml
if ! ctest --preset unit -j"$jobs"; then
  [ -f build/ctest-junit-unit.xml ] && tally "normal build, unit tests" build/ctest-junit-unit.xml
  echo "the unit tests failed: the rest of the suite and the other stages were not run"
  exit 1
fi
tally "normal build, unit tests" build/ctest-junit-unit.xml
ctest --preset rest -j"$jobs"
tally "normal build, other tests" build/ctest-junit-rest.xml
if [ "$mode" = normal ]; then
  echo "all: $passed passed, $skipped skipped, 0 failed"
  exit 0
fi

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"
tally "sanitizer build" build-asan/ctest-junit.xml

echo "== fuzz the ranking loader and StrToInt (clang, libFuzzer)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"
# The sanitizers' options of the asan test preset: a report stops the fuzzer.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$here/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
found=$(mktemp -d)
ZELUMO_FUZZ_DIR=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
export ZELUMO_FUZZ_DIR
log=$(mktemp)
trap 'rm -rf "$found" "$ZELUMO_FUZZ_DIR" "$log"' EXIT
build-fuzz/tests/fuzz/ranking_fuzz -max_total_time="${ZELUMO_FUZZ_SECONDS:-45}" -timeout=10 -max_len=65536 \
  -rss_limit_mb=2048 -print_final_stats=1 "$found" tests/fuzz/corpus >build-fuzz/fuzz.log 2>&1 ||
  { tail -n 60 build-fuzz/fuzz.log; echo "fuzzing found a fault"; exit 1; }
grep -E '^stat::(number_of_executed_units|peak_rss_mb)' build-fuzz/fuzz.log
echo "fuzzing: no crash, hang or sanitizer report"
passed=$((passed + 1))

echo "== the README's commands in a fresh Debian 13 root: scripts/play.sh, scripts/test.sh normal"
stage=0
scripts/debian-root.sh trixie 2>&1 | tee "$log" || stage=${PIPESTATUS[0]}
case $stage in
  0)
    passed=$((passed + $(sed -n 's/^Debian 13: \([0-9]*\) passed, [0-9]* skipped$/\1/p' "$log")))
    skipped=$((skipped + $(sed -n 's/^Debian 13: [0-9]* passed, \([0-9]*\) skipped$/\1/p' "$log")))
    ;;
  77) skipped=$((skipped + 1)); echo "  skipped the Debian 13 stage: $(sed -n 's/^SKIP: //p' "$log")" ;;
  *) echo "the Debian 13 stage failed"; exit 1 ;;
esac

# Every step above stops the script on a failure, so reaching here means all passed.
echo "all: $passed passed, $skipped skipped, 0 failed"
