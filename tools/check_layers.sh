#!/usr/bin/env bash
# Checks that every include of the program's folders goes down the layer order: a file
# may include headers of its own folder and of lower layers only. Folders of one layer
# are peers and include none of each other; a unit test (*_test.cpp) may also include
# its peers. tests/, bench/, tools/ and fuzz/ are not checked, and no checked file may
# include from them. Prints each offending include and exits 1 when there is one.
#   tools/check_layers.sh [SOURCE_DIR]
set -uo pipefail

# Layer of each folder, lowest first; folders of one number are peers.
LAYERS="
util        0
model       1
stats       2
chunk       3
convert     4
ld          4
mapping     4
correction  4
plot        4
app         5
"

# Includes that break the order until a pending move lands, as "FILE INCLUDED": the
# check lets them pass and names each one that no longer occurs, to be struck out.
PENDING="
"

cd "${1:-$(dirname "$0")/..}" || exit 1

declare -A rank
while read -r folder layer; do
  [ -n "$folder" ] && rank[$folder]=$layer
done <<<"$LAYERS"
declare -A pending
while read -r file header; do
  [ -n "$file" ] && pending["$file $header"]=1
done <<<"$PENDING"

bad=0
declare -A seen
for folder in "${!rank[@]}"; do
  [ -d "$folder" ] || continue
  for file in "$folder"/*.cpp "$folder"/*.h; do
    [ -f "$file" ] || continue
    own=${rank[$folder]}
    test=0
    [[ $file == *_test.cpp ]] && test=1
    while IFS=: read -r line header; do
      header=${header#*\"}
      header=${header%%\"*}
      [[ $header == */* ]] || continue  # a header beside the file
      target=${header%%/*}
      [ "$target" = "$folder" ] && continue
      if [ -n "${rank[$target]+x}" ]; then
        other=${rank[$target]}
        ((other < own)) && continue
        ((test && other == own)) && continue
        why="layer $other is not below layer $own"
        ((other == own)) && why="$target is a peer of $folder"
      else
        # Another top folder of the source tree (tests/, bench/, tools/, fuzz/); unit tests
        # may use the shared test support.
        [ -d "$target" ] || continue
        ((test)) && [[ $header == tests/support/* ]] && continue
        why="$target/ is outside the layers"
      fi
      if [ -n "${pending["$file $header"]+x}" ]; then
        seen["$file $header"]=1
        continue
      fi
      echo "$file:$line: includes $header ($why)"
      bad=1
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
  done
done

for key in "${!pending[@]}"; do
  [ -n "${seen[$key]+x}" ] || echo "note: pending include no longer found, strike it out: $key"
done

if ((bad)); then
  echo "Includes against the layer order (see the table at the top of $0)."
  exit 1
fi
echo "Every include follows the layer order."
