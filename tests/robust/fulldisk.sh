#!/usr/bin/env bash
# Runs commands that meet a full disk, simulated by a file-size limit (ulimit -f, with
# SIGXFSZ ignored, so that a write beyond it fails as on a full disk): each must exit 1
# with the ERROR line on a line of its own (never glued to progress stars) and leave
# only its inputs.
#
#   fulldisk.sh TAVIX
set -u
bin=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$here/make_data.sh" "$tmp/data" 200 600 40 300 || exit 1
fail=0
report() { echo "FAIL: $*"; fail=1; }

# name, then the arguments after Tavix.
full_case() {
  local name=$1
  shift
  local work=$tmp/$name
  mkdir "$work"
  cp "$tmp"/data/sim.* "$work/"
  (cd "$work" && ls -A) > "$tmp/inputs"
  (cd "$work" && trap '' XFSZ && ulimit -f 64 && exec "$bin" "$@" > "$tmp/$name.out" 2> "$tmp/$name.err")
  local status=$?
  [ "$status" = 1 ] || report "$name: exit status $status, expected 1"
  [ -s "$tmp/$name.err" ] && report "$name: standard error: $(head -c 300 "$tmp/$name.err")"
  grep -q '^ERROR: Failed writing' "$tmp/$name.out" ||
    report "$name: no ERROR line of its own: $(grep 'ERROR' "$tmp/$name.out")"
  local left
  left=$(cd "$work" && ls -A | diff "$tmp/inputs" - | grep '^>')
  [ -z "$left" ] || report "$name: left behind: $left"
  echo "$name: $(grep 'ERROR' "$tmp/$name.out")"
}

common=(-min sim.lmar -ein sim.exp -gin sim.gen)
full_case transeqtl transeqtl "${common[@]}" -out trans.res
full_case transeqtl_mblock transeqtl "${common[@]}" -out trans.res -mblock 100
full_case transeqtl_chunk transeqtl "${common[@]}" -out trans.res -chunk 2 -nchunks 2
full_case longtowide longtowide -in sim.long -out wide.mar

[ $fail = 0 ] && echo ok
exit $fail
