#!/usr/bin/env bash
# Writing compressed outputs against plain text: vcftowide on a generated VCF and
# ciseqtl on the benchmark set, each to a plain and a .gz table, twice; wall and CPU
# time, size, and a check that the decompressed table equals the plain one.
#
#   bench/gz_output_run.sh BUILD_DIR SIMDIR [THREADS]
#
# SIMDIR holds sim.lmar, sim.exp and sim.gen (bench/simulate SIMDIR 500 200000 10000 1)
# and geno.vcf.gz (made there with vcf_gen 500 200000 1 | bgzip when missing). THREADS
# (default 2) is ciseqtl's -threads.
set -euo pipefail
build=$(realpath "$1")
sim=$(realpath "$2")
threads=${3:-2}
[ -f "$sim/geno.vcf.gz" ] || "$build/vcf_gen" 500 200000 1 | bgzip -@ 2 > "$sim/geno.vcf.gz"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# timed NAME CMD...: one row of wall, CPU and size of the file named last.
timed() {
  local name=$1 out=${*: -1}
  shift
  /usr/bin/time -f "%e %U %S" -o t.txt "$@" > log.txt 2>&1 || { cat log.txt; exit 1; }
  awk -v name="$name" -v size="$(stat -c %s "$out")" \
    '{ printf "| %s | %.2f s | %.2f s | %.1f MB |\n", name, $1, $2 + $3, size / 1048576 }' t.txt
}

echo "| run | wall | CPU | size |"
echo "|---|---|---|---|"
for round in 1 2; do
  timed "vcftowide plain ($round)" "$build/Tavix" vcftowide -in "$sim/geno.vcf.gz" -out geno.mar
  timed "vcftowide .gz ($round)" "$build/Tavix" vcftowide -in "$sim/geno.vcf.gz" -out geno.mar.gz
  cmp -s <(gzip -dc geno.mar.gz) geno.mar || { echo "vcftowide: .gz differs"; exit 1; }
  for ext in res res.gz; do
    timed "ciseqtl -threads $threads .$ext ($round)" "$build/Tavix" ciseqtl -min "$sim/sim.lmar" \
      -ein "$sim/sim.exp" -gin "$sim/sim.gen" -threads "$threads" -out cis.$ext
  done
  cmp -s <(gzip -dc cis.res.gz) cis.res || { echo "ciseqtl: .gz differs"; exit 1; }
  rm -f geno.mar geno.mar.gz cis.res cis.res.gz
done
