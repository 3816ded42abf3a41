#!/usr/bin/env bash
# Stops running commands with real signals: each must exit with 128 + the signal after
# one "ERROR: ..." line naming it, leave only its inputs in the folder, and run again
# to the end afterwards.
#
#   signals.sh TAVIX
set -u
set -m  # job control: background commands receive SIGINT like foreground ones
bin=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$here/make_data.sh" "$tmp/data" 200 20000 400 20000 || exit 1
fail=0
report() { echo "FAIL: $*"; fail=1; }

# name, signal, number, file to wait for (a glob), rerun (yes/no), then the arguments
# after Tavix.
stop_case() {
  local name=$1 sig=$2 num=$3 wait_for=$4 rerun=$5
  shift 5
  local work=$tmp/$name
  mkdir "$work"
  cp "$tmp"/data/sim.* "$work/"
  (cd "$work" && ls) > "$tmp/inputs"
  (cd "$work" && exec "$bin" "$@" > "$tmp/$name.out" 2> "$tmp/$name.err") &
  local pid=$! seen=0
  for _ in $(seq 3000); do
    if compgen -G "$work/$wait_for" > /dev/null; then seen=1; break; fi
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.01
  done
  [ $seen = 1 ] || report "$name: $wait_for never appeared"
  sleep 0.05
  kill -s "$sig" "$pid"
  wait "$pid"
  local status=$?
  [ "$status" = $((128 + num)) ] || report "$name: exit status $status, expected $((128 + num))"
  [ -s "$tmp/$name.err" ] && report "$name: standard error: $(head -c 300 "$tmp/$name.err")"
  local last
  last=$(tail -n 1 "$tmp/$name.out")
  [ "$last" = "ERROR: Stopped by signal SIG$sig ($num)." ] ||
    report "$name: last console line is '$last'"
  [ "$(grep -c '^ERROR' "$tmp/$name.out")" = 1 ] || report "$name: not one ERROR line"
  local left
  left=$(cd "$work" && ls | diff "$tmp/inputs" - | grep '^>')
  [ -z "$left" ] && [ -z "$(cd "$work" && ls -A | grep '^\.')" ] ||
    report "$name: left behind: $left $(cd "$work" && ls -A | grep '^\.')"
  # The same command again runs to its end.
  if [ "$rerun" = yes ]; then
    (cd "$work" && "$bin" "$@" > "$tmp/$name.rerun" 2>&1) ||
      report "$name: the rerun failed: $(tail -n 3 "$tmp/$name.rerun")"
  fi
  rm -rf "$work"
  echo "$name: status $status, $(wc -l < "$tmp/$name.out") console lines"
}

common=(-min sim.lmar -ein sim.exp -gin sim.gen)
stop_case trans_term TERM 15 'trans.res.*.part' yes transeqtl "${common[@]}" -out trans.res
stop_case trans_mblock_int INT 2 'trans.res.mblock2.tmp' yes \
  transeqtl "${common[@]}" -out trans.res -mblock 1000
stop_case trans_chunk_gz_hup HUP 1 'trans.res.gz.*.part' no \
  transeqtl "${common[@]}" -out trans.res.gz -chunk 1 -nchunks 2 -threads 2
stop_case cis_permute_term TERM 15 'cis.res.*.part' no \
  ciseqtl "${common[@]}" -out cis.res -permute 100000 -stophits 0 -pout genes.res -threads 2
stop_case longtowide_hup HUP 1 'S1[0-9][0-9][0-9].tmp' yes longtowide -in sim.long -out wide.mar
stop_case longtowide_int INT 2 'wide.mar.tmp' no longtowide -in sim.long -out wide.mar

[ $fail = 0 ] && echo ok
exit $fail
