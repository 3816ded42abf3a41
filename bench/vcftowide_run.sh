#!/usr/bin/env bash
# Benchmarks vcftowide on a generated bgzipped VCF beside bcftools query writing the
# same columns (data only under /tmp; bcftools from Debian, used here alone):
#   bench/vcftowide_run.sh BUILD_DIR [SAMPLES MARKERS]
# Prints records per second (wall and CPU) and peak memory of both, and checks that
# both wrote the same genotypes.
set -euo pipefail
build=$(realpath "$1"); samples=${2:-500}; markers=${3:-200000}
command -v bcftools > /dev/null || { echo "bcftools is needed: apt-get install bcftools"; exit 1; }
dir=$(mktemp -d /tmp/vcfbench.XXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
"$build/vcf_gen" "$samples" "$markers" 1 | bgzip -@ 2 > geno.vcf.gz
echo "input: $samples samples x $markers records, $(du -m geno.vcf.gz | cut -f1) MB bgzipped"

# report NAME TIMELOG: wall, CPU, records per second, peak memory.
report() {
  awk -F': ' -v name="$1" -v n="$markers" '
    /Elapsed/ { k = split($2, t, ":"); w = 0; for (i = 1; i <= k; i++) w = w * 60 + t[i] }
    /User time/ { u = $2 } /System time/ { s = $2 } /Maximum resident/ { r = $2 }
    END { printf "%-16s wall %6.2f s  %7.0f records/s   cpu %6.2f s  %7.0f records/s   peak %6.1f MB\n",
                 name, w, n / w, u + s, n / (u + s), r / 1024 }' "$2"
}
for round in 1 2; do
  /usr/bin/time -v -o tavix.time "$build/Tavix" vcftowide -in geno.vcf.gz -out geno.mar > tavix.log
  /usr/bin/time -v -o bcftools.time bcftools query -f '%ID\t%CHROM\t%POS[\t%TGT]\n' \
      -i 'strlen(REF)==1 && strlen(ALT)==1' geno.vcf.gz > query.txt
  echo "round $round"
  report "Tavix vcftowide" tavix.time
  report "bcftools query" bcftools.time
done
# Same rows and genotypes: bcftools writes A/G or A|G and ./. where vcftowide writes AG and --.
if { tail -n +2 geno.mar; echo; } | cmp -s - <(sed 's#\([ACGT.]\)[/|]\([ACGT.]\)#\1\2#g; s#\.\.#--#g' query.txt); then
  echo "outputs agree ($(tail -n +2 geno.mar | wc -l) rows)"
else
  echo "OUTPUTS DIFFER"; exit 1
fi
