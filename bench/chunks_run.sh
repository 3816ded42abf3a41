#!/usr/bin/env bash
# Chunked mapping against the single run: total CPU time of all chunks of 1, 4 and 16
# chunks, the repeated loading per chunk, and merge. Runs one process at a time.
#
#   bench/chunks_run.sh TAVIX DIR [TRANS_GENES]
#
# DIR holds sim.lmar, sim.exp and sim.gen (bench/simulate DIR 500 200000 10000 1 makes
# the medium set). cis maps every gene; trans maps the first TRANS_GENES genes (default
# 48) against every marker, a slice that keeps a run to seconds.
set -euo pipefail
tavix=$(realpath "$1")
dir=$(realpath "$2")
tgenes=${3:-48}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$dir"/sim.lmar "$dir"/sim.gen .
cp "$dir"/sim.exp cis.exp
head -n $((tgenes + 1)) "$dir"/sim.exp > trans.exp
# Loading alone: one gene without coordinates (no cis test).
{ head -n 1 "$dir"/sim.exp; sed -n 2p "$dir"/sim.exp | awk -F'\t' -v OFS='\t' '{ $1 = "nogene"; print }'; } > load.exp

# cpu CMD...: runs the command, adds "user+sys maxrss_kb" to the figures.
cpu() {
  /usr/bin/time -f "%U %S %M" -o t.txt "$@" > log.txt 2>&1 || { cat log.txt; exit 1; }
  awk '{ printf "%.2f %d\n", $1 + $2, $3 }' t.txt
}

row() {  # mode n total_cpu max_rss
  printf "| %s | %s | %.1f s | %.1f s | %d MB |\n" "$1" "$2" "$3" "$4" $(($5 / 1024))
}

echo "| mapping | chunks | total CPU | CPU per chunk | peak memory per job |"
echo "|---|---|---|---|---|"
for mode in cis trans; do
  cmd=ciseqtl; [ "$mode" = trans ] && cmd=transeqtl
  read -r c m < <(cpu "$tavix" "$cmd" -min sim.lmar -ein "$mode.exp" -gin sim.gen -out whole.res)
  row "$mode (single run)" - "$c" "$c" "$m"
  for n in 1 4 16; do
    total=0 peak=0
    : > list.txt
    for k in $(seq 1 "$n"); do
      read -r c m < <(cpu "$tavix" "$cmd" -min sim.lmar -ein "$mode.exp" -gin sim.gen \
                      -out part$k.res -chunk "$k" -nchunks "$n")
      total=$(awk -v a="$total" -v b="$c" 'BEGIN { print a + b }')
      [ "$m" -gt "$peak" ] && peak=$m
      echo "part$k.res" >> list.txt
    done
    read -r c m < <(cpu "$tavix" merge -list list.txt -out merged.res)
    cmp -s merged.res whole.res || { echo "merged table differs from the single run"; exit 1; }
    row "$mode" "$n" "$total" "$(awk -v a="$total" -v n="$n" 'BEGIN { print a / n }')" "$peak"
    echo "|   merge of $n | | $c s | | $((m / 1024)) MB |"
    rm -f part*.res part*.res.chunk merged.res merged.res.ntests
  done
  rm -f whole.res
done
# trans holding a tenth of the markers at a time, as one chunk and as chunk 2 of 4.
read -r c m < <(cpu "$tavix" transeqtl -min sim.lmar -ein trans.exp -gin sim.gen -out whole.res)
read -r cb mb < <(cpu "$tavix" transeqtl -min sim.lmar -ein trans.exp -gin sim.gen -out blocks.res \
                  -mblock 20000)
cmp -s blocks.res whole.res || { echo "-mblock table differs from the single run"; exit 1; }
echo
echo "trans, $tgenes genes: all markers at once $c s CPU, $((m / 1024)) MB; -mblock 20000 $cb s CPU, $((mb / 1024)) MB"
read -r cb mb < <(cpu "$tavix" transeqtl -min sim.lmar -ein trans.exp -gin sim.gen -out blocks.res \
                  -mblock 20000 -chunk 2 -nchunks 4)
echo "trans chunk 2 of 4 with -mblock 20000: $cb s CPU, $((mb / 1024)) MB"
rm -f whole.res blocks.res blocks.res.chunk
read -r c m < <(cpu "$tavix" ciseqtl -min sim.lmar -ein load.exp -gin sim.gen -out load.res)
echo
echo "Loading alone (ciseqtl, one gene without coordinates): $c s CPU, $((m / 1024)) MB"
read -r c m < <(cpu "$tavix" ciseqtl -min sim.lmar -ein load.exp -gin sim.gen -out load.res -chunk 1 -nchunks 1)
echo "Loading alone as chunk 1 of 1 (adds the input fingerprint and the side file): $c s CPU"
