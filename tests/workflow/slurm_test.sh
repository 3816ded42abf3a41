#!/usr/bin/env bash
# The workflow on a stub SLURM (slurm_stub/: sbatch, squeue, sacct and scancel that run
# jobs on this machine and record their states as SLURM does), on the example data:
#   - the profile's status script answers failed for every state a killed job ends in;
#   - a chunk killed on its first attempt (by its time limit, or by its memory limit
#     until it asks for more) is retried and the tables equal the single run's;
#   - a chunk killed on every attempt stops the workflow with a non-zero status and
#     Snakemake's error, within a minute of its last kill.
#
#   tests/workflow/slurm_test.sh TAVIX
set -euo pipefail
tavix=$(realpath "$1")
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
cleanup() {
  # Any job the stub still runs (a failed check may leave some) ends with the test.
  for pg in "$work"/*/slurm/jobs/*/pgid; do
    [ -f "$pg" ] && kill -KILL -- "-$(cat "$pg")" 2> /dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
export PATH="$src/tests/workflow/slurm_stub:$PATH"
export CI=true   # Snakemake checks the jobs every second instead of every ten

fail() { echo "FAIL: $*"; exit 1; }

cd "$work"

# The status script's answer for each state SLURM can report.
status_of() {  # STATE (empty: no such job) [ENV...]
  rm -rf states && mkdir -p states/jobs
  [ -z "$1" ] || { mkdir states/jobs/5 && echo "$1" > states/jobs/5/state; }
  shift
  env SLURM_STUB_DIR="$work/states" "$@" "$src/workflow/profiles/slurm/status.sh" "5;cluster" 2> /dev/null
}
while read -r state want; do
  got=$(status_of "$state")
  [ "$got" = "$want" ] || fail "status.sh says '$got' for $state, not $want"
done <<'TABLE'
PENDING running
RUNNING running
COMPLETED success
FAILED failed
TIMEOUT failed
OUT_OF_MEMORY failed
CANCELLED failed
NODE_FAIL failed
TABLE
[ "$(status_of "")" = failed ] || fail "status.sh does not fail a job SLURM does not know"
[ "$(status_of RUNNING SLURM_STUB_DOWN=1)" = running ] ||
  fail "status.sh fails a job while SLURM does not answer"

cp "$src"/examples/{expression.exp,genes.gen,network.gra,samples.txt,covariates.txt} .
xz -dc "$src/examples/genotypes.long.xz" > genotypes.long

# The single run, with the workflow's options.
mkdir ref
map=(-min ref/genotypes.lmar -ein expression.exp -gin genes.gen -window 50000 -crmin 0.95
     -mafmin 0.05 -hwchi2max 6.635 -cov covariates.txt)
{
  "$tavix" longtowide -in genotypes.long -out ref/genotypes.mar -samples samples.txt
  "$tavix" ldloci -in ref/genotypes.mar -out ref/genotypes.lmar -cutoff 0.8 -measure R -type G -bplim 100000
  "$tavix" ciseqtl "${map[@]}" -out ref/cis.res
  "$tavix" transeqtl "${map[@]}" -exclude 1000000 -out ref/trans.res
  "$tavix" htranseqtl "${map[@]}" -graph network.gra -out ref/htrans.res
  "$tavix" ldcorr -in ref/cis.res -out ref/cis.lres
  "$tavix" mtcorr -in ref/cis.lres -out ref/cis.cres -method F
  "$tavix" ldcorr -in ref/trans.res -out ref/trans.lres
  "$tavix" amtcorr -in ref/trans.lres -out ref/trans.cres -method F -pcutoff 0.01
  "$tavix" mtcorr -in ref/htrans.res -out ref/htrans.cres -method F
} > ref.log 2>&1 || { cat ref.log; fail "the single run failed"; }

cat > test.yaml <<YAML
tavix: $tavix
outdir: results
genotypes: {long: $work/genotypes.long, samples: $work/samples.txt}
expression: {exp: $work/expression.exp, gen: $work/genes.gen}
network: $work/network.gra
covariates: $work/covariates.txt
chunks: {cis: 3, trans: 2, htrans: 2}
trans: {mblock: 0, pmax: 0, pcutoff: 0.01, method: F, exclude: 1000000}
YAML

# The same from the single run's located markers, without htranseqtl: fewer jobs.
sed -e "s|^genotypes: .*|genotypes: {lmar: $work/ref/genotypes.lmar}|" -e '/^network:/d' \
  test.yaml > short.yaml

# run NAME CONFIG: the workflow under the profile, with the stub's faults from the
# environment; leaves its status in NAME/status and its seconds in NAME/seconds.
run() {
  mkdir -p "$1/slurm"
  local start=$SECONDS status=0
  SLURM_STUB_DIR=$work/$1/slurm timeout 300 snakemake -s "$src/workflow/Snakefile" \
    --directory "$1" --configfile "$2" --profile "$src/workflow/profiles/slurm" \
    > "$1/snakemake.log" 2>&1 || status=$?
  echo "$status" > "$1/status"
  echo $((SECONDS - start)) > "$1/seconds"
  date +%s > "$1/end"
}

# finished NAME: its status and seconds in $status and $seconds.
finished() {
  status=$(cat "$1/status")
  seconds=$(cat "$1/seconds")
  [ "$status" != 124 ] || { tail -20 "$1/snakemake.log"; fail "$1: the workflow hung"; }
}

# submissions NAME PATTERN: the stub's log lines of the jobs for PATTERN.
submissions() { grep -F -- "$2" "$1/slurm/submitted" || true; }

# The runs wait on their jobs most of the time: all at once.
# A cis chunk killed by its time limit once, a trans chunk that needs 400 MB (its
# first request is smaller): both retried, with more time and more memory.
SLURM_STUB_KILL="chunks/cis.2of3.res 1 TIMEOUT" SLURM_STUB_MEM="chunks/trans.1of2.res 400" \
  run retried test.yaml &
# Killed on every attempt, as each kind of limit.
for state in OUT_OF_MEMORY CANCELLED; do
  SLURM_STUB_KILL="chunks/cis.2of3.res 99 $state" run "exhausted_$state" short.yaml &
done
wait

finished retried
[ "$status" = 0 ] || { tail -30 retried/snakemake.log; fail "retried: the workflow failed"; }
for f in cis.res cis.cres trans.res trans.cres htrans.res htrans.cres; do
  cmp -s "ref/$f" "retried/results/$f" || fail "retried: $f differs from the single run's"
done
[ "$(submissions retried cis.2of3 | wc -l)" = 2 ] || fail "cis chunk 2 was not submitted twice"
submissions retried cis.2of3 | tail -1 | grep -q 'time=240' ||
  fail "the retry of cis chunk 2 asked for no more time: $(submissions retried cis.2of3)"
mems=$(submissions retried /trans.1of2 | sed 's/.*mem=\([0-9]*\).*/\1/' | tr '\n' ' ')
read -r first second rest <<< "$mems"
[ -n "${second:-}" ] && [ -z "${rest:-}" ] && [ "$first" -lt 400 ] && [ "$second" -ge 400 ] ||
  fail "trans chunk 1 was not retried once with more memory (asked for $mems MB)"
grep -q "ended TIMEOUT" retried/snakemake.log || fail "the status script did not say TIMEOUT"
grep -q "ended OUT_OF_MEMORY" retried/snakemake.log || fail "the status script did not say OUT_OF_MEMORY"
# The small steps ran here, never as jobs.
! grep -q 'allowed-rules \(merge\|ldcorr\|cis_correct\|trans_correct\|htrans_correct\)' \
  retried/slurm/submitted || fail "a local step was submitted to the cluster"
echo "retried: cis chunk killed by TIMEOUT, trans chunk by OUT_OF_MEMORY; tables equal the single run's ($seconds s)"

# Killed on every attempt: the workflow gives up after restart-times retries, says
# which job failed, and exits non-zero.
for state in OUT_OF_MEMORY CANCELLED; do
  finished "exhausted_$state"
  log=exhausted_$state/snakemake.log
  [ "$status" != 0 ] || fail "exhausted $state: the workflow exited 0"
  [ "$(submissions "exhausted_$state" cis.2of3 | wc -l)" = 3 ] ||
    fail "exhausted $state: cis chunk 2 was not tried three times"
  grep -q "Error in rule map_chunk" "$log" && grep -q "Exiting because a job execution failed" "$log" ||
    { tail -30 "$log"; fail "exhausted $state: no error message"; }
  [ ! -e "exhausted_$state/results/cis.res" ] || fail "exhausted $state: cis.res was made"
  last_kill=$(stat -c %Y "exhausted_$state"/slurm/jobs/*/state | sort -n | tail -1)
  [ $(($(cat "exhausted_$state/end") - last_kill)) -le 60 ] || fail "exhausted $state: stopped more than a minute after the last kill"
  echo "exhausted_$state: stopped with status $status after three attempts ($seconds s)"
done
