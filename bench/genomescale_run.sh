#!/usr/bin/env bash
# Genome-scale mapping on the medium simulated set (500 samples, 200,000 markers,
# 10,000 genes, window 50,000): transeqtl -pmax 1e-5 and ciseqtl, one and two threads,
# timed by /usr/bin/time. Tests per CPU second are the tests the command printed over
# its user + system time, loading included.
#
#   bench/genomescale_run.sh BUILD_DIR [GENES]
#
# GENES (default all) runs the first GENES genes only, for a machine where the whole
# set takes too long. The data is simulated once into /tmp/tavix_genomescale.
set -euo pipefail
build=$(realpath "$1")
genes=${2:-0}
dir=/tmp/tavix_genomescale
mkdir -p "$dir"
[ -f "$dir/sim.lmar" ] || "$build/simulate" "$dir" 500 200000 10000 1 >/dev/null
cd "$dir"
exp=sim.exp
if [ "$genes" -gt 0 ]; then
  head -n $((genes + 1)) sim.exp > slice.exp
  exp=slice.exp
fi
run() {  # label, command words...
  local label=$1; shift
  /usr/bin/time -f "%U %S %e %M" -o time.txt "$build/Tavix" "$@" > console.txt
  read -r user sys wall kb < time.txt
  local tests
  tests=$(sed -n 's/^Tests: //p' console.txt)
  awk -v l="$label" -v t="$tests" -v u="$user" -v s="$sys" -v w="$wall" -v k="$kb" 'BEGIN {
    cpu = u + s
    printf "%-34s tests %12d  cpu %8.1f s  wall %8.1f s  %6.2f M tests/cpu-s  %6.2f M tests/wall-s  peak %5d MB\n",
           l, t, cpu, w, t / cpu / 1e6, t / w / 1e6, k / 1024 }'
}
common=(-min sim.lmar -ein "$exp" -gin sim.gen -pmax 1e-5)
run "transeqtl -pmax 1e-5 -threads 1" transeqtl "${common[@]}" -out trans1.res -threads 1
run "transeqtl -pmax 1e-5 -threads 2" transeqtl "${common[@]}" -out trans2.res -threads 2
cmp trans1.res trans2.res
run "ciseqtl -pmax 1e-5 -threads 1" ciseqtl "${common[@]}" -out cis1.res -threads 1
run "ciseqtl -pmax 1e-5 -threads 2" ciseqtl "${common[@]}" -out cis2.res -threads 2
cmp cis1.res cis2.res
