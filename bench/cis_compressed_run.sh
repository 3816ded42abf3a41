#!/usr/bin/env bash
# Benchmarks ciseqtl on bgzipped inputs against the same inputs as plain text (data
# only under /tmp):
#   bench/cis_compressed_run.sh BUILD_DIR [SAMPLES MARKERS GENES]
# Prints wall and CPU time of both runs twice and checks that the results are equal.
set -euo pipefail
build=$(realpath "$1"); samples=${2:-500}; markers=${3:-200000}; genes=${4:-10000}
dir=$(mktemp -d /tmp/cisgz.XXXXXX)
trap 'rm -rf "$dir"' EXIT
"$build/simulate" "$dir" "$samples" "$markers" "$genes" 1 > /dev/null
cd "$dir"
for f in sim.lmar sim.exp sim.gen; do bgzip -@ 2 -k "$f"; done
echo "inputs: $(du -cm sim.lmar sim.exp sim.gen | tail -1 | cut -f1) MB plain," \
     "$(du -cm sim.lmar.gz sim.exp.gz sim.gen.gz | tail -1 | cut -f1) MB bgzipped"
report() {
  awk -F': ' -v name="$1" '
    /Elapsed/ { k = split($2, t, ":"); w = 0; for (i = 1; i <= k; i++) w = w * 60 + t[i] }
    /User time/ { u = $2 } /System time/ { s = $2 } /Maximum resident/ { r = $2 }
    END { printf "%-10s wall %6.2f s   cpu %6.2f s   peak %6.1f MB\n", name, w, u + s, r / 1024 }' "$2"
}
for round in 1 2; do
  /usr/bin/time -v -o plain.time "$build/Tavix" ciseqtl -min sim.lmar -ein sim.exp -gin sim.gen \
      -out plain.res > /dev/null
  /usr/bin/time -v -o gz.time "$build/Tavix" ciseqtl -min sim.lmar.gz -ein sim.exp.gz \
      -gin sim.gen.gz -out gz.res > /dev/null
  echo "round $round"
  report plain plain.time
  report bgzipped gz.time
done
cmp -s plain.res gz.res && echo "results equal ($(wc -l < plain.res) rows)" || { echo "RESULTS DIFFER"; exit 1; }
