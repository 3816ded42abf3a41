#!/usr/bin/env bash
# Writes one row of an end-to-end table as a case folder of run_case.sh.
#
# A table is a folder holding:
#   rows        one case per line, fields separated by tabs:
#                 name, exit status, a console line that must appear (may be empty),
#                 inputs: shared fixtures, separated by blanks (may be empty):
#                   DIR/          every file of tests/e2e/fixtures/DIR
#                   DIR/FILE      that file, under its own name
#                   NAME=DIR/FILE that file, under NAME
#                 setup: one bash line, as a case's setup file (may be empty),
#                 then the arguments after "Tavix" (an empty field is an empty argument;
#                 none when the row ends with the setup field)
#               Lines starting with "#" are comments.
#   NAME/       optional files of row NAME, as in a case folder: in/ (inputs of this row
#               alone, copied over the shared ones), out/, console, console.exact,
#               setup, points/; a row expecting what another row expects (a compressed
#               input, say) may have NAME as a symbolic link to that row's folder
# An input used by one row only stays in that row's in/.
#
# Usage: row_case.sh TABLE_DIR NAME CASE_DIR   (CASE_DIR: an empty folder)
set -u
table=$(realpath "$1")
name=$2
case_dir=$3
fixtures=$(realpath "$(dirname "$0")/fixtures")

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
[ ${#fields[@]} -ge 5 ] || { echo "FAIL: row $name has fewer than five fields"; exit 1; }

mkdir -p "$case_dir/in"
read -r -a inputs <<< "${fields[3]}"
for input in "${inputs[@]}"; do
  src=${input#*=}
  dest=$case_dir/in/$(basename "$src")
  [[ $input == *=* ]] && dest=$case_dir/in/${input%%=*}
  if [[ $src == */ && -d $fixtures/$src ]]; then
    cp -a "$fixtures/$src." "$case_dir/in/"
  elif [[ $src == */* && -f $fixtures/$src ]]; then
    cp -a "$fixtures/$src" "$dest"
  else
    echo "FAIL: row $name names $input, which is no fixture in $fixtures"; exit 1
  fi
done
[ -d "$table/$name" ] && cp -a "$table/$name/." "$case_dir/"
if [ -n "${fields[4]}" ]; then
  [ -f "$case_dir/setup" ] && { echo "FAIL: row $name has a setup field and a setup file"; exit 1; }
  printf '%s\n' "${fields[4]}" > "$case_dir/setup"
fi
echo "${fields[1]}" > "$case_dir/exit"
[ -n "${fields[2]}" ] && printf '%s\n' "${fields[2]}" > "$case_dir/console"
: > "$case_dir/cmd"
[ ${#fields[@]} -gt 5 ] && printf '%s\n' "${fields[@]:5}" > "$case_dir/cmd"
exit 0
