#!/usr/bin/env bash
# Runs an end-to-end case (tests/e2e/run_case.sh format, expected to succeed) again and
# again, with one allocation failing each time, spread over the whole run. Every run must
# either end with status 1 and leave the working folder as it was, or succeed with
# exactly the expected outputs: a failure never becomes a result.
set -u
bin=$(realpath "$1")
case_dir=$(realpath "$2")
max_runs=${3:-120}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
args=()
mapfile -t args < "$case_dir/cmd"

run() {  # run N: fresh folder, one failing allocation at N (0: none)
  rm -rf "$tmp/work" && mkdir "$tmp/work" && cp -a "$case_dir/in/." "$tmp/work/"
  (cd "$tmp/work" && TAVIX_FAIL_ALLOC=$1 "$bin" "${args[@]}" > "$tmp/stdout" 2> "$tmp/stderr")
}

TAVIX_COUNT_ALLOC=1 run 0
total=$(sed -n 's/^allocations //p' "$tmp/stderr")
[ -n "$total" ] && [ "$total" -gt 0 ] || { echo "FAIL: no allocation count"; exit 1; }
step=$(( (total + max_runs - 1) / max_runs ))
fail=0 failed_runs=0
for ((n = 1; n <= total; n += step)); do
  run "$n"
  status=$?
  if [ "$status" = 1 ]; then
    failed_runs=$((failed_runs + 1))
    # The folder holds the inputs, unchanged, and nothing else.
    if ! diff -r "$case_dir/in" "$tmp/work" > /dev/null; then
      echo "FAIL: allocation $n: status 1 but the folder changed:"; diff -r "$case_dir/in" "$tmp/work" | head -5
      fail=1
    fi
  elif [ "$status" = 0 ]; then
    for f in "$case_dir/out"/*; do
      cmp -s "$f" "$tmp/work/$(basename "$f")" || { echo "FAIL: allocation $n: status 0 with a wrong $(basename "$f")"; fail=1; }
    done
  else
    echo "FAIL: allocation $n: status $status"; head -c 300 "$tmp/stderr"; fail=1
  fi
  [ -s "$tmp/stderr" ] && { echo "FAIL: allocation $n: standard error: $(head -c 300 "$tmp/stderr")"; fail=1; }
done
echo "$total allocations, every ${step}th failed in turn; $failed_runs runs ended with status 1"
[ "$failed_runs" -gt 0 ] || { echo "FAIL: no injected failure stopped the run"; fail=1; }
exit $fail
