#!/usr/bin/env bash
# Peak memory (max RSS) of the workflow's cluster jobs on a simulated set: a cis, trans
# and htrans chunk and ldloci, for the memory rates in workflow/config.yaml.
#
#   bench/job_memory.sh TAVIX DIR [NCHUNKS]
#
# DIR holds sim.lmar, sim.exp and sim.gen (bench/simulate DIR SAMPLES MARKERS GENES 1).
# Prints one line per job: job, markers, samples, genes, peak MB.
set -euo pipefail
tavix=$(realpath "$1")
dir=$(realpath "$2")
n=${3:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
markers=$(($(wc -l < "$dir/sim.lmar")))
genes=$(($(wc -l < "$dir/sim.exp")))
samples=$(($(head -n 1 "$dir/sim.exp" | awk -F'\t' '{ print NF - 1 }')))
# A network: each gene with the next two of the table.
awk 'NR > 1 { g[n++] = $1 } END { print "A\tB"; for (i = 0; i + 2 < n; i++) { print g[i] "\t" g[i+1]; print g[i] "\t" g[i+2] } }' \
  "$dir/sim.exp" > sim.gra
# The wide table ldloci reads: the codes as genotype letters, the locus column dropped.
awk -F'\t' -v OFS='\t' '
  BEGIN { split("AA AG AA GG CC TT", l, " ") }
  NR == 1 { $4 = ""; sub(/\t\t/, "\t"); print; next }
  { line = $1 OFS $2 OFS $3; for (i = 5; i <= NF; i++) line = line OFS l[$i + 1]; print line }' \
  "$dir/sim.lmar" > sim.mar

peak() {  # job, command...
  local job=$1
  shift
  /usr/bin/time -f "%M" -o t.txt "$@" > log.txt 2>&1 || { cat log.txt; exit 1; }
  printf '%s\t%d\t%d\t%d\t%d\n' "$job" "$markers" "$samples" "$genes" $(($(cat t.txt) / 1024))
}
common=(-min "$dir/sim.lmar" -ein "$dir/sim.exp" -gin "$dir/sim.gen")
peak "cis whole" "$tavix" ciseqtl "${common[@]}" -out c.res
peak "cis 1 of $n" "$tavix" ciseqtl "${common[@]}" -out c1.res -chunk 1 -nchunks "$n"
# A trans chunk of one gene in a hundred: every marker, -pmax keeps the table small.
peak "trans 1 of 100" "$tavix" transeqtl "${common[@]}" -out t1.res -chunk 1 -nchunks 100 -pmax 1e-6
peak "htrans 1 of $n" "$tavix" htranseqtl "${common[@]}" -graph sim.gra -out h1.res -chunk 1 -nchunks "$n"
peak "ldloci" "$tavix" ldloci -in sim.mar -out sim.lmar
