#!/usr/bin/env bash
# Runs one end-to-end case against the real Tavix binary in a fresh temporary directory.
#
# A case is a folder holding:
#   cmd            the arguments after "Tavix", one per line (an empty line is an empty argument)
#   in/            input files, copied into the working directory first (optional)
#   setup          bash commands run in the working directory after in/ is copied, to make
#                  inputs that are not committed, such as compressed or indexed files; the
#                  build folder of the binary is in $TAVIX_BUILD_DIR (optional)
#   out/           every file the run must leave besides the unchanged inputs, byte for byte;
#                  a NAME.gz is compared by its decompressed contents (zcat)
#   exit           expected exit status (default 0)
#   console        lines that must appear in standard output, in this order (optional)
#   console.exact  the whole expected standard output (optional)
#   points/        for an SVG output, its data marks as tests/e2e/svg_points.sh prints
#                  them (the styling is not compared); such a file is not listed in out/
# Standard error must stay empty, and no other file may be left behind.
#
# TAVIX_REGEN=1 rewrites out/, exit and (when present) console.exact from the actual run.
# Cases are rows of a table (tests/e2e/tables, see row_case.sh), with their inputs in
# shared fixtures; a folder of its own under tests/e2e/cases is kept for tools that take
# one, such as the allocation-failure sweep (tests/fault).
set -u
bin=$(realpath "$1")
case_dir=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/work"
[ -d "$case_dir/in" ] && cp -a "$case_dir/in/." "$tmp/work/"
if [ -f "$case_dir/setup" ]; then
  if ! (cd "$tmp/work" && TAVIX_BUILD_DIR=$(dirname "$bin") bash -e "$case_dir/setup" > "$tmp/setup.log" 2>&1); then
    echo "FAIL: setup failed:"; cat "$tmp/setup.log"; exit 1
  fi
fi
# The inputs as the command finds them.
mkdir "$tmp/before"
cp -a "$tmp/work/." "$tmp/before/"
args=()
[ -f "$case_dir/cmd" ] && mapfile -t args < "$case_dir/cmd"
(cd "$tmp/work" && "$bin" "${args[@]}" > "$tmp/stdout" 2> "$tmp/stderr")
status=$?

# Files the run produced or changed.
produced=()
while IFS= read -r -d '' f; do
  rel=${f#"$tmp/work/"}
  if [ ! -f "$tmp/before/$rel" ] || ! cmp -s "$f" "$tmp/before/$rel"; then produced+=("$rel"); fi
done < <(find "$tmp/work" -type f -print0 | sort -z)

points=$(dirname "$0")/svg_points.sh
if [ "${TAVIX_REGEN:-0}" = 1 ]; then
  rm -rf "$case_dir/out"
  for rel in "${produced[@]}"; do
    if [ -f "$case_dir/points/$rel" ]; then
      "$points" "$tmp/work/$rel" > "$case_dir/points/$rel"
      continue
    fi
    mkdir -p "$(dirname "$case_dir/out/$rel")"
    cp "$tmp/work/$rel" "$case_dir/out/$rel"
  done
  echo "$status" > "$case_dir/exit"
  [ -f "$case_dir/console.exact" ] && cp "$tmp/stdout" "$case_dir/console.exact"
  echo "regenerated $(basename "$case_dir")"
  exit 0
fi

fail=0
report() { echo "FAIL: $*"; fail=1; }

want_status=0
[ -f "$case_dir/exit" ] && want_status=$(tr -d '[:space:]' < "$case_dir/exit")
[ "$status" = "$want_status" ] || report "exit status $status, expected $want_status"

[ -s "$tmp/stderr" ] && report "standard error is not empty: $(head -c 500 "$tmp/stderr")"

# Every expected file, byte for byte.
if [ -d "$case_dir/out" ]; then
  while IFS= read -r -d '' f; do
    rel=${f#"$case_dir/out/"}
    if [ ! -f "$tmp/work/$rel" ]; then
      report "missing output file $rel"
    elif [[ "$rel" == *.gz ]]; then
      if ! gzip -dc "$tmp/work/$rel" > "$tmp/actual.txt" 2> "$tmp/zcat.err"; then
        report "output file $rel cannot be read by zcat: $(cat "$tmp/zcat.err")"
      elif ! cmp -s <(gzip -dc "$f") "$tmp/actual.txt"; then
        report "output file $rel differs after decompression:"
        diff <(gzip -dc "$f" | od -c) <(od -c "$tmp/actual.txt") | head -20
      fi
    elif ! cmp -s "$f" "$tmp/work/$rel"; then
      report "output file $rel differs:"
      diff <(od -c "$f") <(od -c "$tmp/work/$rel") | head -20
    fi
  done < <(find "$case_dir/out" -type f -print0)
fi
# Data marks of SVG outputs.
if [ -d "$case_dir/points" ]; then
  while IFS= read -r -d '' f; do
    rel=${f#"$case_dir/points/"}
    if [ ! -f "$tmp/work/$rel" ]; then
      report "missing output file $rel"
    elif ! diff "$f" <("$points" "$tmp/work/$rel") > "$tmp/points.diff"; then
      report "data marks of $rel differ:"
      head -20 "$tmp/points.diff"
    fi
  done < <(find "$case_dir/points" -type f -print0)
fi
# Nothing else left behind.
for rel in "${produced[@]}"; do
  [ -f "$case_dir/out/$rel" ] || [ -f "$case_dir/points/$rel" ] ||
    report "unexpected file left behind: $rel"
done

if [ -f "$case_dir/console.exact" ] && ! cmp -s "$case_dir/console.exact" "$tmp/stdout"; then
  report "console output differs:"
  diff "$case_dir/console.exact" "$tmp/stdout" | head -30
fi
if [ -f "$case_dir/console" ]; then
  # Each expected line must match a later actual line than the previous one.
  if ! awk 'NR == FNR { want[++n] = $0; next }
            i < n && $0 == want[i + 1] { i++ }
            END { if (i < n) { print "missing console line: " want[i + 1]; exit 1 } }' \
       "$case_dir/console" "$tmp/stdout"; then
    report "console lines not found in order; actual output:"
    head -c 3000 "$tmp/stdout"
  fi
fi

[ $fail = 0 ] && echo "ok"
exit $fail
