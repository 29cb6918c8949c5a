#!/usr/bin/env bash
# Lays out the tracked C++ sources as .clang-format says, or checks them.
#   format.sh          formats every tracked .cpp and .h in place
#   format.sh --check  lists the files that differ and exits 1; exits 77,
#                      after a "SKIP:" line, where no clang-format of the
#                      pinned major release is installed
# clang-format lays the same style out differently from one major release
# to the next, so the tree follows one: Debian 12's (package clang-format).
# CLANG_FORMAT names another binary of that release.
set -euo pipefail
major=14
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
case "${1:-}" in
  "") check="" ;;
  --check) check=1 ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

# not_here REASON: a check skips, formatting fails.
not_here() {
  if [ -n "$check" ]; then echo "SKIP: $1"; exit 77; fi
  echo "$0: $1" >&2
  exit 1
}

# The major release a clang-format binary reports ("clang-format version 14.0.6").
major_of() { "$1" --version 2>/dev/null | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p' | head -n1; }
tool="" found=""
for candidate in ${CLANG_FORMAT:-} clang-format-$major clang-format; do
  command -v "$candidate" >/dev/null || continue
  version=$(major_of "$candidate")
  [ "$version" = "$major" ] && { tool=$candidate; break; }
  found+="${found:+, }$candidate is $version"
done
[ -n "$tool" ] || not_here "the tree follows clang-format $major's layout; here ${found:-no clang-format is installed} (Debian 12's package clang-format is $major)"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || not_here "$here is not a git checkout: its tracked files are unknown"

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || not_here "no tracked C++ file"

if [ -z "$check" ]; then
  "$tool" -i --style=file "${files[@]}"
  git diff --stat -- "${files[@]}" | tail -n1
  exit 0
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if "$tool" --dry-run --Werror --style=file "${files[@]}" 2>"$log"; then
  echo "${#files[@]} files laid out as .clang-format says ($tool)"
  exit 0
fi
drifted=$(grep -oE '^[^: ]+:[0-9]+:[0-9]+: error' "$log" | cut -d: -f1 | sort -u)
echo "FAIL: $(wc -l <<<"$drifted") of ${#files[@]} files differ from $tool's layout (scripts/format.sh lays them out):"
sed 's/^/  /' <<<"$drifted"
echo "the first differences:"
head -n 30 "$log"
exit 1
