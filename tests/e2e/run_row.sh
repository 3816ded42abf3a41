#!/usr/bin/env bash
# Runs one row of an end-to-end table as a case of run_case.sh.
#
# A table is a folder holding:
#   rows        one case per line, fields separated by tabs:
#                 name, exit status, a console line that must appear (may be empty),
#                 then the arguments after "Tavix" (an empty field is an empty argument)
#               Lines starting with "#" are comments.
#   NAME/       optional files of row NAME, as in a case folder: in/, out/, console.exact
#
# TAVIX_REGEN=1 rewrites the row's out/ and (when present) console.exact.
#
# Usage: run_row.sh TAVIX TABLE_DIR NAME
set -u
bin=$1
table=$(realpath "$2")
name=$3

line=
while IFS= read -r l; do
  [ "${l%%$'\t'*}" = "$name" ] && { line=$l; break; }
done < "$table/rows"
[ -n "$line" ] || { echo "FAIL: no row $name in $table/rows"; exit 1; }

# Split at every tab, keeping empty fields.
fields=()
while [[ $line == *$'\t'* ]]; do
  fields+=("${line%%$'\t'*}")
  line=${line#*$'\t'}
done
fields+=("$line")
[ ${#fields[@]} -ge 4 ] || { echo "FAIL: row $name has fewer than four fields"; exit 1; }

case_dir=$(mktemp -d)
trap 'rm -rf "$case_dir"' EXIT
[ -d "$table/$name" ] && cp -a "$table/$name/." "$case_dir/"
echo "${fields[1]}" > "$case_dir/exit"
[ -n "${fields[2]}" ] && printf '%s\n' "${fields[2]}" > "$case_dir/console"
printf '%s\n' "${fields[@]:3}" > "$case_dir/cmd"

"$(dirname "$0")/run_case.sh" "$bin" "$case_dir"
status=$?
if [ "${TAVIX_REGEN:-0}" = 1 ]; then
  mkdir -p "$table/$name"
  rm -rf "$table/$name/out"
  [ -d "$case_dir/out" ] && cp -a "$case_dir/out" "$table/$name/out"
  [ -f "$case_dir/console.exact" ] && cp "$case_dir/console.exact" "$table/$name/console.exact"
  [ -d "$case_dir/points" ] && cp -a "$case_dir/points/." "$table/$name/points/"
  rmdir "$table/$name" 2>/dev/null
  [ "$(tr -d '[:space:]' < "$case_dir/exit")" = "${fields[1]}" ] ||
    echo "note: exit status of $name is now $(cat "$case_dir/exit"); update its row"
fi
exit $status
