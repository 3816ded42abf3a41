#!/usr/bin/env bash
# Builds Tavix and runs the example pipeline on examples/ in scratch/demo (made
# anew on every run), then compares what it found with the planted effects, draws
# the plots of the results and writes scratch/demo/report.html (the summary and the plots).
# A second pipeline starts from the same data as a bgzipped VCF and BED table, in
# scratch/demo/vcf.
#
#   tools/demo.sh           run the pipeline and print the summary
#   tools/demo.sh --check   also fail unless examples/ is what simulate_example
#                           writes, at least 90 % of the planted cis genes are
#                           significant, at most 10 % of the significant genes
#                           are not planted, every cis gene hidden by the batch
#                           effect is found (cis loci and eGenes), every planted
#                           cis gene found is an eGene with a significant pair
#                           at its planted marker's LD locus, the report
#                           page, seen through headless Chromium, shows every
#                           plot, and the VCF/BED pipeline's results equal the
#                           first pipeline's
#
# Each step's console output is kept in scratch/demo/logs/; the first step that
# exits non-zero stops the pipeline.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *) echo "usage: tools/demo.sh [--check]"; exit 2 ;;
esac

tools/install_deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(Tavix)
[ "$check" = 1 ] && targets+=(simulate_example report_ink)
cmake --build build/release -j"$(nproc)" --target "${targets[@]}"
tavix=$root/build/release/Tavix

work=$root/scratch/demo
rm -rf "$work"
mkdir -p "$work/logs"
cp examples/expression.exp examples/genes.gen examples/network.gra examples/samples.txt \
   examples/covariates.txt examples/planted_cis.tsv examples/planted_trans.tsv \
   examples/hidden_cis.tsv "$work/"
xz -dc examples/genotypes.long.xz > "$work/genotypes.long"
# The files a study keeps: bgzip-compressed VCF genotypes and BED expression.
xz -dc examples/genotypes.vcf.xz | bgzip > "$work/genotypes.vcf.gz"
bgzip -c examples/expression.bed > "$work/expression.bed.gz"
cd "$work"
mkdir vcf

now() { date +%s.%N; }
steps=28
n=0
start_all=$(now)

# step NAME ARG...: runs Tavix NAME ARG... and stops the pipeline on a failure.
step() {
  local name=$1 log
  n=$((n + 1))
  log=logs/$(printf '%02d' "$n")-$name.log
  printf '[%2d/%d] Tavix %s\n' "$n" "$steps" "$*"
  local t0 status=0
  t0=$(now)
  "$tavix" "$@" > "$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    if grep -q "is not built yet" "$log"; then
      echo "        $name: not built yet"
    else
      echo "        $name failed with exit status $status:"
      grep "ERROR" "$log" | head -5 | sed 's/^/        /' || true
      echo "        (full output in scratch/demo/$log)"
    fi
    exit 1
  fi
  awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "        done in %.2f s\n", b - a }'
}

# Genotypes: long table -> wide table (columns in expression order) -> LD loci.
step longtowide -in genotypes.long -out genotypes.mar -samples samples.txt
step ldloci -in genotypes.mar -out genotypes.lmar -cutoff 0.8 -measure R -bplim 100000
# Every mapping step regresses the covariates (batch, sex, rin) out of expression first.
# cis: every gene against the markers within 50 kb, one test per gene and LD locus, FDR;
# and per gene a permutation p-value, q-values across genes: the eGenes and, by each
# eGene's own nominal threshold, its significant pairs.
step ciseqtl -min genotypes.lmar -ein expression.exp -gin genes.gen -out cis.res -cov covariates.txt -permute 1000 -pout genes.res
step ldcorr -in cis.res -out cis.lres
step mtcorr -in cis.lres -out cis.cres -method F
step egenes -genes genes.res -pairs cis.res -out egenes.res -sigpairs sigpairs.res
# trans: every gene against every marker outside its cis window; keep p <= 0.01
# while counting every gene-locus test.
step transeqtl -min genotypes.lmar -ein expression.exp -gin genes.gen -out trans.res -cov covariates.txt
step ldcorr -in trans.res -out trans.lres
step amtcorr -in trans.lres -out trans.cres -method F -pcutoff 0.01
# Network-driven trans: markers near a gene against the gene's network partners.
step htranseqtl -min genotypes.lmar -ein expression.exp -gin genes.gen -graph network.gra -out htrans.res -cov covariates.txt
step mtcorr -in htrans.res -out htrans.cres -method F

elapsed=$(awk -v a="$start_all" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }')

# The same pipeline from the VCF and BED files: samples matched by name, columns in
# the VCF's order, then the steps above with the same options.
step vcftowide -in genotypes.vcf.gz -out vcf/genotypes.mar -match expression.bed.gz
step bedtoexp -in expression.bed.gz -exp vcf/expression.exp -gen vcf/genes.gen -match genotypes.vcf.gz
step ldloci -in vcf/genotypes.mar -out vcf/genotypes.lmar -cutoff 0.8 -measure R -bplim 100000
step ciseqtl -min vcf/genotypes.lmar -ein vcf/expression.exp -gin vcf/genes.gen -out vcf/cis.res -cov covariates.txt -permute 1000 -pout vcf/genes.res
step ldcorr -in vcf/cis.res -out vcf/cis.lres
step mtcorr -in vcf/cis.lres -out vcf/cis.cres -method F
step egenes -genes vcf/genes.res -pairs vcf/cis.res -out vcf/egenes.res -sigpairs vcf/sigpairs.res
step transeqtl -min vcf/genotypes.lmar -ein vcf/expression.exp -gin vcf/genes.gen -out vcf/trans.res -cov covariates.txt
step ldcorr -in vcf/trans.res -out vcf/trans.lres
step amtcorr -in vcf/trans.lres -out vcf/trans.cres -method F -pcutoff 0.01
step htranseqtl -min vcf/genotypes.lmar -ein vcf/expression.exp -gin vcf/genes.gen -graph network.gra -out vcf/htrans.res -cov covariates.txt
step mtcorr -in vcf/htrans.res -out vcf/htrans.cres -method F

# Significant: an FDR value below 0.05 (rows whose test failed carry NA).
summary=$(awk -F'\t' '
  function sig(x) { return x ~ /^[0-9.]+([eE][-+]?[0-9]+)?$/ && x + 0 < 0.05 }
  FILENAME == "hidden_cis.tsv" { if (FNR > 1) { hidden[$1] = 1; nhid++ } next }
  FILENAME == "planted_trans.tsv" {
    if (FNR > 1) { ntr++; tw[ntr] = $1; tp[ntr] = $2; tchr[ntr] = $4; tpos[ntr] = $5 }
    next
  }
  FNR == 1 { next }
  FILENAME == "cis.cres" { if (sig($NF)) hit[$1] = 1; next }
  FILENAME == "genotypes.lmar" { locus[$1] = $4; next }
  FILENAME == "planted_cis.tsv" { if (FNR > 1) { cis[$1] = 1; causal[$1] = $3; ncis++ } next }
  FILENAME == "egenes.res" {
    if ($NF == 1) { neg++; egene[$1] = 1; if ($1 in cis) egp++; if ($1 in hidden) egh++ }
    next
  }
  FILENAME == "sigpairs.res" {
    nsp++
    if (($1 in causal) && $6 == locus[causal[$1]]) atlocus[$1] = 1
    next
  }
  FILENAME == "trans.cres" {
    if (!sig($NF)) next
    planted = 0
    npos = split($5, pos, "/")
    for (k = 1; k <= ntr; k++) {
      if ($1 != tp[k] || $4 != tchr[k]) continue
      for (i = 1; i <= npos; i++) {
        d = pos[i] - tpos[k]
        if (d <= 100000 && d >= -100000) { planted = 1; transfound[k] = 1 }
      }
    }
    if (!planted) transother++
    next
  }
  FILENAME == "htrans.cres" {
    if (!sig($NF)) next
    planted = 0
    for (k = 1; k <= ntr; k++)
      if ($1 == tp[k] && $3 == tw[k]) { planted = 1; netfound[k] = 1 }
    if (!planted) netother[$1 "\t" $3] = 1
    next
  }
  END {
    for (g in hit) {
      nsig++
      if (g in cis) { found++; if ((g in egene) && (g in atlocus)) fpair++ } else fp++
      if (g in hidden) hf++
    }
    for (k in transfound) tf++
    for (k in netfound) nf++
    for (p in netother) no++
    printf "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d\n", ncis, nsig, found, fp, ntr, tf, \
      transother, nf, no, nhid, hf, neg, egp, egh, nsp, fpair
  }' genotypes.lmar planted_cis.tsv hidden_cis.tsv planted_trans.tsv cis.cres egenes.res sigpairs.res \
     trans.cres htrans.cres)
read -r ncis nsig found fp ntr tf transother nf netother nhid hf neg egp egh nsp fpair <<< "$summary"
# The per-gene threshold p_t, as egenes printed it.
pt=$(awk '/^p_t: / { print $2 }' logs/*-egenes.log | head -n 1)

summary_text() {
  echo "Summary (significant: FDR below 5 %), pipeline run in $elapsed s"
  echo "  cis:     $nsig genes with a significant cis locus; planted cis genes found $found/$ncis; not planted $fp"
  echo "  eGenes:  $neg genes at q-value 0.05 or below (p_t $pt); planted $egp/$ncis; hidden by the batch effect $egh/$nhid"
  echo "  pairs:   $nsp significant pairs of the eGenes; planted cis genes found with one at the planted marker's locus $fpair/$found"
  echo "  trans:   planted trans pairs found genome-wide $tf/$ntr; other significant gene-locus pairs $transother"
  echo "  network: planted trans pairs found through the network $nf/$ntr; other significant pairs $netother"
}
echo
summary_text

# Plots: the strongest cis gene's region, QQ plots of both scans, the genome-wide
# trans scan and where its hits sit.
mkdir plots
top_gene=$(awk -F'\t' 'NR == 2 { print $1 }' cis.cres)
step plot -in trans.res -type manhattan -out plots/manhattan.svg -title "trans-eQTL scan: every gene against every marker"
step plot -in cis.res -type qq -out plots/qq_cis.svg -title "QQ plot of the cis scan (cis.res)"
step plot -in trans.res -type qq -out plots/qq_trans.svg -title "QQ plot of the trans scan (trans.res)"
step plot -in cis.res -type region -gene "$top_gene" -gin genes.gen -min genotypes.lmar -out plots/region.svg -title "cis region of $top_gene, the strongest cis gene"
step plot -in trans.lres -type cistrans -gin genes.gen -out plots/cistrans.svg -title "trans hits (trans.lres): marker against gene"
summary_text > summary.txt
"$root/tools/report.sh" . summary.txt
echo "Results are in scratch/demo: cis.cres, egenes.res, sigpairs.res, trans.cres, htrans.cres (console output in logs/);"
echo "the plots are in scratch/demo/plots, shown with the summary in scratch/demo/report.html."
vcf_same=1
for f in genotypes.lmar cis.res cis.cres genes.res egenes.res sigpairs.res trans.cres htrans.cres; do cmp -s "$f" "vcf/$f" || vcf_same=0; done
if [ "$vcf_same" = 1 ]; then
  echo "  VCF/BED: the pipeline from genotypes.vcf.gz and expression.bed.gz (scratch/demo/vcf) gives the same located markers and results"
else
  echo "  VCF/BED: the pipeline from genotypes.vcf.gz and expression.bed.gz (scratch/demo/vcf) gives DIFFERENT results"
fi

if [ "$check" = 1 ]; then
  passed=0 failed=0
  mkdir regenerated
  "$root/build/release/simulate_example" regenerated > /dev/null
  same=1
  for f in expression.exp expression.bed genes.gen network.gra samples.txt covariates.txt \
           planted_cis.tsv planted_trans.tsv hidden_cis.tsv; do
    cmp -s "regenerated/$f" "$root/examples/$f" || same=0
  done
  cmp -s regenerated/genotypes.long genotypes.long || same=0
  xz -dc "$root/examples/genotypes.vcf.xz" | cmp -s regenerated/genotypes.vcf - || same=0
  rm -rf regenerated
  if [ "$same" = 1 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); echo "CHECK FAILED: examples/ differs from what build/release/simulate_example writes"
  fi
  if [ $((found * 10)) -ge $((ncis * 9)) ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); echo "CHECK FAILED: only $found of $ncis planted cis genes found (at least 90 % required)"
  fi
  if [ $((fp * 10)) -le "$nsig" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); echo "CHECK FAILED: $fp of $nsig significant cis genes are not planted (at most 10 % allowed)"
  fi
  if "$root/tools/check_report.sh" . "$root/build/release/report_ink" > logs/report_check.log; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); echo "CHECK FAILED: the report page does not show every plot:"
    sed 's/^/        /' logs/report_check.log
  fi
  if [ "$vcf_same" = 1 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); echo "CHECK FAILED: the VCF/BED pipeline's cis results differ from the first pipeline's"
  fi
  if [ "$fpair" = "$found" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "CHECK FAILED: of $found planted cis genes found, $fpair are eGenes with a significant pair at the planted marker's locus (all required)"
  fi
  if [ "$hf" = "$nhid" ] && [ "$egh" = "$nhid" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "CHECK FAILED: of $nhid cis genes hidden by the batch effect, $hf have a significant locus and $egh are eGenes (all required)"
  fi
  echo "demo: $passed passed, $failed failed"
  [ "$failed" = 0 ]
fi
