#!/usr/bin/env bash
# Runs ciseqtl and transeqtl under address-space limits (ulimit -v): each run must
# give the exact table of the unlimited run or exit 1 with nothing left, within a time
# bound, never hang or die of a signal.
#
#   memlimit.sh TAVIX
set -u
bin=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$here/make_data.sh" "$tmp/data" 200 3000 200 || exit 1
fail=0
report() { echo "FAIL: $*"; fail=1; }
bound=60  # seconds; a run takes about one

# The reference tables, without a limit.
cd "$tmp/data"
common=(-min sim.lmar -ein sim.exp -gin sim.gen)
"$bin" ciseqtl "${common[@]}" -out cis.ref.res > /dev/null || report "ciseqtl failed"
"$bin" transeqtl "${common[@]}" -out trans.ref.res > /dev/null || report "transeqtl failed"
ls -A > "$tmp/inputs"

for limit_mb in 60 80 100 125 150 200 300 400 600; do
  for cmd in ciseqtl transeqtl; do
    out=${cmd%eqtl}.res
    start=$(date +%s)
    (ulimit -v $((limit_mb * 1024)); exec timeout -s KILL "$bound" "$bin" "$cmd" "${common[@]}" \
       -out "$out" -threads 2 > "$tmp/console" 2>&1)
    status=$?
    took=$(( $(date +%s) - start ))
    case $status in
      0) cmp -s "$out" "${cmd%eqtl}.ref.res" || report "$cmd at $limit_mb MB: a table that differs"
         rm -f "$out" ;;
      1) [ -e "$out" ] && report "$cmd at $limit_mb MB: exit 1 but $out is left" ;;
      *) report "$cmd at $limit_mb MB: exit status $status after $took s: $(tail -n 2 "$tmp/console")" ;;
    esac
    left=$(ls -A | diff "$tmp/inputs" - | grep '^>')
    [ -z "$left" ] || report "$cmd at $limit_mb MB: left behind: $left"
    [ -n "$left" ] && rm -f ${left//>/}
    echo "$cmd at $limit_mb MB: status $status in $took s"
  done
done

[ $fail = 0 ] && echo ok
exit $fail
