#!/usr/bin/env bash
# Writes every end-to-end case, the rows of the tables included, as a case folder
# OUT_DIR/NAME (for tools that read the cases' commands and inputs, such as fuzz seeds).
#
# Usage: all_cases.sh OUT_DIR
set -eu
e2e=$(realpath "$(dirname "$0")")
out=$1
mkdir -p "$out"
for c in "$e2e"/cases/*/; do
  [ -d "$c" ] && cp -rL "$c" "$out/$(basename "$c")"  # in/ may link to a shared fixture
done
for rows in "$e2e"/tables/*/rows; do
  while IFS=$'\t' read -r name _; do
    [ -z "$name" ] || [[ $name == \#* ]] && continue
    mkdir "$out/$name"
    "$e2e/row_case.sh" "$(dirname "$rows")" "$name" "$out/$name" > /dev/null
  done < "$rows"
done
