#!/usr/bin/env bash
# Runs one row of an end-to-end table (see row_case.sh) as a case of run_case.sh.
#
# TAVIX_REGEN=1 rewrites the row's out/ and (when present) console.exact.
#
# Usage: run_row.sh TAVIX TABLE_DIR NAME
set -u
bin=$1
table=$(realpath "$2")
name=$3

case_dir=$(mktemp -d)
trap 'rm -rf "$case_dir"' EXIT
"$(dirname "$0")/row_case.sh" "$table" "$name" "$case_dir" || exit 1
want_status=$(cat "$case_dir/exit")

"$(dirname "$0")/run_case.sh" "$bin" "$case_dir"
status=$?
if [ "${TAVIX_REGEN:-0}" = 1 ]; then
  mkdir -p "$table/$name"
  rm -rf "$table/$name/out"
  [ -d "$case_dir/out" ] && cp -a "$case_dir/out" "$table/$name/out"
  [ -f "$case_dir/console.exact" ] && cp "$case_dir/console.exact" "$table/$name/console.exact"
  [ -d "$case_dir/points" ] && cp -a "$case_dir/points/." "$table/$name/points/"
  rmdir "$table/$name" 2>/dev/null
  [ "$(tr -d '[:space:]' < "$case_dir/exit")" = "$want_status" ] ||
    echo "note: exit status of $name is now $(cat "$case_dir/exit"); update its row"
fi
exit $status
