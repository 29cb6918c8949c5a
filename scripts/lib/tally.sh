# Sourced by scripts/test.sh and scripts/debian-root.sh.
#   tally NAME JUNIT   what ctest itself recorded in its JUnit report: adds to
#                      passed, skipped and failed, prints "NAME: P passed, S
#                      skipped, F failed", then each skipped test with its
#                      reason (the test's own "SKIP" line, or GoogleTest's
#                      message) and each failed test.
passed=0 skipped=0 failed=0
tally() {
  local tests failures disabled skips
  attr() { grep -m1 -o " *$1=\"[0-9]*\"" "$2" | tr -dc 0-9; }
  tests=$(attr tests "$2") failures=$(attr failures "$2") disabled=$(attr disabled "$2") skips=$(attr skipped "$2")
  echo "$1: $((tests - failures - disabled - skips)) passed, $skips skipped, $failures failed"
  awk '
    function text(s) { gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "'\''", s); gsub(/&amp;/, "\\&", s); return s }
    /<testcase / { match($0, /name="[^"]*"/); name = substr($0, RSTART + 6, RLENGTH - 7); skip = 0; why = ""; after = 0; next }
    /<failure / { printf "  failed %s\n", text(name); next }
    /<skipped / { skip = 1; next }
    skip && why == "" && after { why = $0 }
    skip && why == "" && /: Skipped$/ { after = 1 }
    skip && why == "" && match($0, /SKIP(PED)?: .*/) { why = substr($0, RSTART) }
    /<\/testcase>/ && skip { printf "  skipped %s: %s\n", text(name), why == "" ? "no reason given" : text(why) }
  ' "$2"
  passed=$((passed + tests - failures - disabled - skips)) skipped=$((skipped + skips)) failed=$((failed + failures))
}
