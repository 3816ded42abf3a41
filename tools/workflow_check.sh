#!/usr/bin/env bash
# Runs the Snakemake workflow (workflow/) on the example data with several chunks per
# mapping and checks that every table it makes equals the one of the example pipeline
# (tools/demo.sh), which runs the same steps with the same options unchunked.
#
#   tools/workflow_check.sh [CORES]     (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cores=${1:-2}

tools/demo.sh > /dev/null   # builds Tavix and leaves the reference tables in scratch/demo
ref=$root/scratch/demo
work=$root/scratch/workflow
rm -rf "$work"
mkdir -p "$work"
cp examples/expression.exp examples/genes.gen examples/network.gra examples/samples.txt \
   examples/covariates.txt "$work/"
xz -dc examples/genotypes.long.xz > "$work/genotypes.long"
# The demo's options, with chunk counts that differ per mapping.
cat > "$work/check.yaml" <<YAML
tavix: $root/build/release/Tavix
outdir: results
genotypes: {long: genotypes.long, samples: samples.txt}
expression: {exp: expression.exp, gen: genes.gen}
network: network.gra
covariates: covariates.txt
ldloci: {cutoff: 0.8, measure: R, type: G, bplim: 100000}
chunks: {cis: 3, trans: 4, htrans: 5}
trans: {mblock: 700, pmax: 0, pcutoff: 0.01, method: F, exclude: ""}
cis: {method: F, permute: 1000, seed: 1, stophits: 0, fdr: 0.05, pi0: smoother}
htrans: {method: F}
YAML

start=$(date +%s.%N)
snakemake -s workflow/Snakefile --directory "$work" --configfile "$work/check.yaml" \
  --cores "$cores" --quiet > "$work/snakemake.log" 2>&1 || {
  echo "workflow failed; last lines of scratch/workflow/snakemake.log:"
  tail -20 "$work/snakemake.log"
  exit 1
}
elapsed=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')

failed=0
for f in genotypes.lmar cis.res cis.lres cis.cres genes.res egenes.res sigpairs.res trans.res trans.lres trans.cres htrans.res htrans.cres; do
  if ! cmp -s "$ref/$f" "$work/results/$f"; then
    echo "CHECK FAILED: workflow's $f differs from the example pipeline's"
    failed=1
  fi
done
for mode in cis trans htrans; do
  want=$(awk -F'\t' 'NR > 1 && $NF ~ /^[0-9.]+([eE][-+]?[0-9]+)?$/ { n++ } END { print n + 0 }' \
         "$ref/$mode.res")
  got=$(cat "$work/results/$mode.res.ntests")
  if [ "$want" != "$got" ]; then
    echo "CHECK FAILED: merge counted $got $mode tests, the table holds $want"
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1
echo "workflow: $(ls "$work"/results/chunks/*.res | wc -l) chunk jobs in $elapsed s on $cores cores; tables equal the example pipeline's"
