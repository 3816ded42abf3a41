#!/usr/bin/env bash
# The binary located marker table beside the text one, side by side in one run: the
# conversion, loading the table as the mapping commands do (bench/markerload, one
# thread, the fastest of five loads) and ciseqtl end to end, whole and as chunk 1 of
# 40, one thread. Every result table of the binary run is compared with the text run's.
#
#   bench/formats_run.sh BUILD_DIR DIR [ROUNDS [OLD_BUILD]]
#
# BUILD_DIR holds Tavix and markerload; DIR holds sim.lmar, sim.exp and sim.gen
# (bench/simulate DIR 500 200000 10000 1 makes the benchmark set). ROUNDS (default 2)
# repeats the comparisons, text and binary alternating. With OLD_BUILD (a folder holding
# an older markerload) the loads alone are compared first, old and new alternating:
# the best of 5 loads in one process and the best of 5 processes of one load each (a
# mapping command loads once, into fresh memory).
set -euo pipefail
build=$(realpath "$1")
dir=$(realpath "$2")
rounds=${3:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ln -s "$dir"/sim.lmar text.lmar
ln -s "$dir"/sim.exp sim.exp
ln -s "$dir"/sim.gen sim.gen

# cpu CMD...: runs the command, prints "user+sys maxrss_kb".
cpu() {
  /usr/bin/time -f "%U %S %M" -o t.txt "$@" > log.txt 2>&1 || { cat log.txt; exit 1; }
  awk '{ printf "%.2f %d\n", $1 + $2, $3 }' t.txt
}

read -r convert _ < <(cpu "$build/Tavix" lmarformat -in text.lmar -out binary.lmar)
read -r back _ < <(cpu "$build/Tavix" lmarformat -in binary.lmar -out back.lmar -format text)
cmp -s back.lmar text.lmar || { echo "the round trip changed the table"; exit 1; }
rm back.lmar
echo "text table $(stat -L -c %s text.lmar) bytes, binary $(stat -L -c %s binary.lmar) bytes;" \
  "text to binary ${convert} s CPU, back ${back} s CPU, round trip identical"
echo

# load BUILD FILE: "best of 5 in one process" and "best of 5 fresh processes", seconds.
load() {
  local inproc fresh
  inproc=$("$1/markerload" "$2" 5 | awk -F'\t' '{ print $3 + 0 }')
  fresh=$(for _ in 1 2 3 4 5; do "$1/markerload" "$2" 1; done |
    awk -F'\t' 'NR == 1 || $3 + 0 < m { m = $3 + 0 } END { print m }')
  echo "$inproc $fresh"
}
if [ -n "${4:-}" ]; then
  old=$(realpath "$4")
  echo "| round | table | old, 5 in one process | new | old, 5 processes | new | new / old |"
  echo "|---|---|---|---|---|---|---|"
  for r in $(seq "$rounds"); do
    for table in text binary; do
      read -r oi of < <(load "$old" "$table.lmar")
      read -r ni nf < <(load "$build" "$table.lmar")
      awk -v r="$r" -v t="$table" -v oi="$oi" -v of="$of" -v ni="$ni" -v nf="$nf" \
        'BEGIN { printf "| %d | %s | %.3f s | %.3f s | %.3f s | %.3f s | %.2f, %.2f |\n",
                 r, t, oi, ni, of, nf, ni / oi, nf / of }'
    done
  done
  echo
fi
echo "| round | job | text CPU | binary CPU | binary / text | text peak | binary peak |"
echo "|---|---|---|---|---|---|---|"
for r in $(seq "$rounds"); do
  lt=$("$build/markerload" text.lmar 5 | awk -F'\t' '{ print $3 + 0 }')
  lb=$("$build/markerload" binary.lmar 5 | awk -F'\t' '{ print $3 + 0 }')
  awk -v r="$r" -v t="$lt" -v b="$lb" \
    'BEGIN { printf "| %d | load the table | %.3f s | %.3f s | %.2f | | |\n", r, t, b, b / t }'
  for job in whole chunk; do
    extra=()
    [ "$job" = chunk ] && extra=(-chunk 1 -nchunks 40)
    read -r ct mt < <(cpu "$build/Tavix" ciseqtl -min text.lmar -ein sim.exp -gin sim.gen \
      -out t.res -threads 1 "${extra[@]}")
    read -r cb mb < <(cpu "$build/Tavix" ciseqtl -min binary.lmar -ein sim.exp -gin sim.gen \
      -out b.res -threads 1 "${extra[@]}")
    cmp -s t.res b.res || { echo "ciseqtl $job: the tables differ"; exit 1; }
    label="ciseqtl, whole run"
    [ "$job" = chunk ] && label="ciseqtl -chunk 1 -nchunks 40"
    awk -v r="$r" -v l="$label" -v t="$ct" -v b="$cb" -v mt="$mt" -v mb="$mb" \
      'BEGIN { printf "| %d | %s | %.2f s | %.2f s | %.2f | %d MB | %d MB |\n",
               r, l, t, b, b / t, mt / 1024, mb / 1024 }'
  done
done
