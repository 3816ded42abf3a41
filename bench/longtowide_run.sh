#!/usr/bin/env bash
# Benchmarks longtowide on generated long tables (data only under /tmp):
#   bench/longtowide_run.sh BUILD_DIR SAMPLES MARKERS [grouped|interleaved]
# Prints input lines, wall time, lines per second, CPU time, peak memory and the peak
# disk space of the working files (sampled every 50 ms in a second, untimed run).
set -euo pipefail
build=$(realpath "$1"); samples=$2; markers=$3; layout=${4:-grouped}
dir=$(mktemp -d /tmp/ltwbench.XXXXXX)
trap 'rm -rf "$dir"' EXIT
"$build/longtowide_gen" "$samples" "$markers" "$dir/long.txt" "$layout"
lines=$((samples * markers))
cd "$dir"
# First run timed alone; a second run only to sample the disk space.
/usr/bin/time -v -o time.log "$build/Tavix" longtowide -in long.txt -out wide.mar > console.log
rm wide.mar
"$build/Tavix" longtowide -in long.txt -out wide.mar > /dev/null &
pid=$!
peak=0
while kill -0 "$pid" 2> /dev/null; do
  used=$(find . -maxdepth 1 -type f ! -name long.txt ! -name '*.log' -printf '%s\n' 2> /dev/null |
         awk '{ s += $1 } END { print s + 0 }')
  if [ "$used" -gt "$peak" ]; then peak=$used; fi
  sleep 0.05
done
wait "$pid"
tail -1 console.log
wall=$(awk -F': ' '/Elapsed/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s }' time.log)
user=$(awk -F': ' '/User time/ { print $2 }' time.log)
sys=$(awk -F': ' '/System time/ { print $2 }' time.log)
rss=$(awk -F': ' '/Maximum resident/ { print $2 }' time.log)
awk -v l="$lines" -v w="$wall" -v u="$user" -v s="$sys" -v r="$rss" -v p="$peak" \
    -v in_bytes="$(stat -c %s long.txt)" -v out_bytes="$(stat -c %s wide.mar)" 'BEGIN {
  printf "input lines %d (%.0f MB), output %.1f MB\n", l, in_bytes / 1e6, out_bytes / 1e6
  printf "wall %.2f s, %.2f M lines/s (wall); cpu %.2f s user + %.2f s sys, %.2f M lines/s (cpu)\n", w, l / w / 1e6, u, s, l / (u + s) / 1e6
  printf "peak RSS %.1f MB; peak working files + output on disk %.1f MB\n", r / 1024, p / 1e6
}'
