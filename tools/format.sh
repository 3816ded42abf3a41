#!/usr/bin/env bash
# Formats every C++ source of the tree with .clang-format (CLANG_FORMAT names another
# binary than clang-format). With --check nothing is changed: the files that differ
# from the style are listed and the status is 1.
#
# Usage: tools/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "Usage: tools/format.sh [--check]" >&2; exit 2 ;;
esac

# The source folders, not the build trees nor the e2e fixtures.
mapfile -t files < <(find app bench chunk convert correction fuzz ld mapping model plot stats \
  tests tools util -path tests/e2e -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
  LC_ALL=C sort)

if [ "$check" = 0 ]; then
  "$clang_format" -i --style=file "${files[@]}"
  exit 0
fi
# One clang-format run over every file: --dry-run names each place that differs.
report=$("$clang_format" --style=file --dry-run --Werror "${files[@]}" 2>&1) && exit 0
offending=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' \
  <<<"$report" | LC_ALL=C sort -u)
if [ -z "$offending" ]; then
  echo "$report" >&2  # clang-format failed for another reason
  exit 1
fi
echo "$offending"
echo "These files differ from .clang-format; tools/format.sh formats them." >&2
exit 1
