#!/usr/bin/env bash
# Peak memory of chunked mapping: for 1, 4, 10 and 40 chunks, the peak of chunk 1 and the
# largest peak of any chunk, beside the single run; the merged chunks are checked against
# the single run. trans runs chunk 1 alone (every trans chunk holds every marker; the
# unit tests check its merges). Runs one process at a time.
#
#   bench/chunkmem_run.sh TAVIX DIR [TRANS_GENES [MODES]]
#
# MODES (default "cis trans htrans") picks the commands.
# DIR holds sim.lmar, sim.exp and sim.gen (bench/simulate DIR 500 200000 10000 1 makes
# the benchmark set). cis and htrans map every gene (htrans through a network that gives
# each gene one random partner); trans maps the first TRANS_GENES genes (default 48)
# against every marker, a slice that keeps a run to seconds.
set -euo pipefail
tavix=$(realpath "$1")
dir=$(realpath "$2")
tgenes=${3:-48}
modes=${4:-cis trans htrans}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ln -s "$dir"/sim.lmar sim.lmar
ln -s "$dir"/sim.gen sim.gen
ln -s "$dir"/sim.exp cis.exp
ln -s "$dir"/sim.exp htrans.exp
head -n $((tgenes + 1)) "$dir"/sim.exp > trans.exp
awk -F'\t' 'NR > 1 { id[++n] = $1 } END { srand(26); print "A\tB";
  for (i = 1; i <= n; ++i) print id[i] "\t" id[1 + int(rand() * n)] }' "$dir"/sim.exp > net.gra

# run CMD...: runs the command, prints "user+sys maxrss_kb".
run() {
  /usr/bin/time -f "%U %S %M" -o t.txt "$@" > log.txt 2>&1 || { cat log.txt; exit 1; }
  awk '{ printf "%.2f %d\n", $1 + $2, $3 }' t.txt
}

echo "| mapping | chunks | peak of chunk 1 | largest peak of a chunk | chunk 1 / single run | total CPU |"
echo "|---|---|---|---|---|---|"
for mode in $modes; do
  cmd=ciseqtl extra=()
  [ "$mode" = trans ] && cmd=transeqtl
  [ "$mode" = htrans ] && cmd=htranseqtl extra=(-graph net.gra)
  read -r c whole < <(run "$tavix" "$cmd" -min sim.lmar -ein "$mode.exp" -gin sim.gen \
                      -out whole.res "${extra[@]}")
  printf "| %s | single run | %d MB | | | %.1f s |\n" "$mode" $((whole / 1024)) "$c"
  for n in 1 4 10 40; do
    total=0 peak=0 first=0
    : > list.txt
    last=$n
    [ "$mode" = trans ] && last=1
    for k in $(seq 1 "$last"); do
      read -r c m < <(run "$tavix" "$cmd" -min sim.lmar -ein "$mode.exp" -gin sim.gen \
                      -out part$k.res -chunk "$k" -nchunks "$n" "${extra[@]}")
      total=$(awk -v a="$total" -v b="$c" 'BEGIN { print a + b }')
      [ "$k" = 1 ] && first=$m
      [ "$m" -gt "$peak" ] && peak=$m
      echo "part$k.res" >> list.txt
    done
    if [ "$last" = "$n" ]; then
      run "$tavix" merge -list list.txt -out merged.res > /dev/null
      cmp -s merged.res whole.res || { echo "$mode: merged table of $n chunks differs"; exit 1; }
    fi
    printf "| %s | %d | %d MB | %d MB | %.2f | %.1f s |\n" "$mode" "$n" $((first / 1024)) \
      $((peak / 1024)) "$(awk -v a="$first" -v b="$whole" 'BEGIN { print a / b }')" "$total"
    rm -f part*.res part*.res.chunk merged.res merged.res.ntests
  done
  rm -f whole.res
done
