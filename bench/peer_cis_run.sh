#!/usr/bin/env bash
# ciseqtl -permute 1000 beside QTLtools cis --permute 1000 on the same simulated study,
# run by run in the same minute, in CPU seconds (user + sys; the steadier figure on a
# shared machine).
#
#   bench/peer_cis_run.sh [DIR [RUNS [TAVIX [OTHER ...]]]]
#
# DIR (default /tmp/tavix_peer_cis) receives the study of build/release/simulate (200
# samples, 20,000 markers, 2,000 genes) and its VCF and BED copies for QTLtools; RUNS
# rounds (default 3) run both programs one after the other; TAVIX (default
# build/release/Tavix) is the binary measured, and each OTHER Tavix binary (an older
# build) runs in the same round, in a column of its own, its tables compared with TAVIX's.
# QTLtools' window (50,000 around the start of the gene) holds no more markers than
# Tavix's (50,000 on both sides of the gene). QTLtools is a reference only: without it the
# Tavix runs are still made and a line says so.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
DIR=${1:-/tmp/tavix_peer_cis}
RUNS=${2:-3}
TAVIX=${3:-$ROOT/build/release/Tavix}
OTHERS=("${@:4}")
SIMULATE=$ROOT/build/release/simulate
PERMUTATIONS=1000

for tool in "$TAVIX" "${OTHERS[@]}"; do
  [[ -x $tool ]] || { echo "ERROR: $tool is missing: build the release tree first." >&2; exit 1; }
done
mkdir -p "$DIR"
if [[ ! -s $DIR/sim.lmar ]]; then
  [[ -x $SIMULATE ]] || { echo "ERROR: $SIMULATE is missing: build the release tree first." >&2; exit 1; }
  echo "Simulating the study into $DIR ..."
  "$SIMULATE" "$DIR" 200 20000 2000 1 >/dev/null
fi

PEER=""
for name in QTLtools qtltools; do
  if command -v "$name" >/dev/null 2>&1; then PEER=$name; break; fi
done

# The marker table as a VCF (code 1 0/1, the lower homozygote code 0/0, the other 1/1;
# 0 missing) and the expression
# as a BED of gene starts, both bgzipped and indexed.
if [[ -n $PEER && ! -s $DIR/peer.bed.gz.tbi ]]; then
  echo "Writing the VCF and BED copies for $PEER ..."
  awk -F'\t' 'BEGIN { OFS = "\t" }
    NR == 1 {
      print "##fileformat=VCFv4.2"
      print "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">"
      line = "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT"
      for (i = 5; i <= NF; ++i) line = line "\t" $i
      print line
      next
    }
    {
      low = 9
      for (i = 5; i <= NF; ++i) if ($i >= 2 && $i < low) low = $i
      line = $2 OFS $3 OFS $1 OFS "A" OFS "G" OFS "." OFS "PASS" OFS "." OFS "GT"
      for (i = 5; i <= NF; ++i) line = line OFS ($i == 0 ? "./." : $i == 1 ? "0/1" : $i == low ? "0/0" : "1/1")
      print line
    }' "$DIR/sim.lmar" >"$DIR/peer.unsorted.vcf"
  { grep '^#' "$DIR/peer.unsorted.vcf"; grep -v '^#' "$DIR/peer.unsorted.vcf" | sort -k1,1 -k2,2n; } |
    bgzip -c >"$DIR/peer.vcf.gz"
  tabix -f -p vcf "$DIR/peer.vcf.gz"
  awk -F'\t' 'BEGIN { OFS = "\t" }
    FNR == NR { if (FNR > 1) { chr[$1] = $2; start[$1] = $3 } next }
    FNR == 1 {
      line = "#chr\tstart\tend\tid\tgid\tstrand"
      for (i = 2; i <= NF; ++i) line = line "\t" $i
      print line
      next
    }
    ($1 in chr) {
      line = chr[$1] OFS start[$1] - 1 OFS start[$1] OFS $1 OFS $1 OFS "+"
      for (i = 2; i <= NF; ++i) line = line OFS $i
      print line
    }' "$DIR/sim.gen" "$DIR/sim.exp" >"$DIR/peer.unsorted.bed"
  { head -n 1 "$DIR/peer.unsorted.bed"; tail -n +2 "$DIR/peer.unsorted.bed" | sort -k1,1 -k2,2n; } |
    bgzip -c >"$DIR/peer.bed.gz"
  tabix -f -p bed "$DIR/peer.bed.gz"
  rm -f "$DIR/peer.unsorted.vcf" "$DIR/peer.unsorted.bed"
fi

# CPU seconds (user + sys) of a command, its output discarded.
cpu() {
  /usr/bin/time -f "%U %S" -o "$DIR/time.txt" "$@" >/dev/null 2>&1
  awk '{ printf "%.2f", $1 + $2 }' "$DIR/time.txt"
}

echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg)"
[[ -n $PEER ]] || echo "QTLtools is not installed: only the Tavix runs are made."
# ciseqtl -permute of one Tavix binary into tables named by SUFFIX; prints its CPU seconds.
tavix_run() {
  cpu "$1" ciseqtl -min "$DIR/sim.lmar" -ein "$DIR/sim.exp" -gin "$DIR/sim.gen" \
    -out "$DIR/tavix$2.res" -permute "$PERMUTATIONS" -pout "$DIR/tavix$2_genes.res" -threads 1
}

header=$(printf "%-4s %12s %12s %7s" run "Tavix CPU s" "QTLtools s" ratio)
for ((k = 0; k < ${#OTHERS[@]}; ++k)); do header+=$(printf " %12s" "other$((k + 1)) s"); done
echo "$header"
for ((run = 1; run <= RUNS; ++run)); do
  t=$(tavix_run "$TAVIX" "")
  if [[ -n $PEER ]]; then
    q=$(cpu "$PEER" cis --vcf "$DIR/peer.vcf.gz" --bed "$DIR/peer.bed.gz" \
      --permute "$PERMUTATIONS" --window 50000 --out "$DIR/peer_permute.txt")
    line=$(printf "%-4s %12s %12s %7s" "$run" "$t" "$q" "$(awk -v t="$t" -v q="$q" 'BEGIN { printf "%.2f", q / t }')")
  else
    line=$(printf "%-4s %12s %12s %7s" "$run" "$t" - -)
  fi
  for ((k = 0; k < ${#OTHERS[@]}; ++k)); do
    line+=$(printf " %12s" "$(tavix_run "${OTHERS[$k]}" "_other$((k + 1))")")
  done
  echo "$line"
done
for ((k = 0; k < ${#OTHERS[@]}; ++k)); do
  for table in "" _genes; do
    if cmp -s "$DIR/tavix$table.res" "$DIR/tavix_other$((k + 1))$table.res"; then
      echo "other$((k + 1)): tavix$table.res identical"
    else
      echo "other$((k + 1)): tavix$table.res DIFFERS"
    fi
  done
done
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
