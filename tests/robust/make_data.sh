#!/usr/bin/env bash
# Writes a random study into DIR for the tests that stop or starve a run: sim.lmar,
# sim.exp, sim.gen and sim.long (the long table of the first LONG_MARKERS markers).
#
#   make_data.sh DIR SAMPLES MARKERS GENES [LONG_MARKERS]
set -euo pipefail
dir=$1 samples=$2 markers=$3 genes=$4 long=${5:-0}
mkdir -p "$dir"
awk -v n="$samples" -v m="$markers" -v g="$genes" -v l="$long" -v dir="$dir" 'BEGIN {
  srand(1)
  fm = dir "/sim.lmar"; fe = dir "/sim.exp"; fg = dir "/sim.gen"; fl = dir "/sim.long"
  h = "MarkerID\tMarkerChr\tMarkerPos\tLocus"
  for (s = 1; s <= n; s++) h = h "\tS" s
  print h > fm
  split("AA AG GG", text, " ")
  if (l > 0) print "MarkerID\tChr\tPos\tSampleID\tA1\tA2" > fl
  for (k = 1; k <= m; k++) {
    chr = k <= m / 2 ? 1 : 2
    pos = 1000 * k
    row = "m" k "\t" chr "\t" pos "\t" k
    for (s = 1; s <= n; s++) {
      u = rand()
      c = u < 0.25 ? 2 : (u < 0.75 ? 1 : 5)
      if (rand() < 0.01) c = 0
      row = row "\t" c
      if (k <= l) {
        t = c == 2 ? "AA" : (c == 1 ? "AG" : (c == 5 ? "GG" : "--"))
        print "m" k "\t" chr "\t" pos "\tS" s "\t" substr(t, 1, 1) "\t" substr(t, 2, 1) > fl
      }
    }
    print row > fm
  }
  h = "GeneID"
  for (s = 1; s <= n; s++) h = h "\tS" s
  print h > fe
  print "GeneID\tChr\tStart\tEnd" > fg
  for (j = 1; j <= g; j++) {
    row = "G" j
    for (s = 1; s <= n; s++) row = row "\t" sprintf("%.4f", rand() + rand() + rand())
    print row > fe
    start = int(rand() * 1000 * m)
    print "G" j "\t" (j % 2) + 1 "\t" start "\t" start + 20000 > fg
  }
}'
