#!/usr/bin/env bash
# Times mtcorr and amtcorr on a generated result table, each method, with peak memory.
#   bench/mtcorr_bench.sh [BUILD_DIR] [ROWS]      (defaults: build, 10000000)
# The table and the outputs live in a scratch folder under /tmp, removed at the end.
set -euo pipefail
build=$(realpath "${1:-build}")
rows=${2:-10000000}
work=$(mktemp -d /tmp/tavix_corr_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/gen_pvalue_table" "$rows" table.res 1
echo "table: $rows rows, $(stat -c %s table.res) bytes"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-28s %9s %9s %12s %13s\n' run wall_s cpu_s rows/s peak_MiB
run() {
  local label=$1; shift
  /usr/bin/time -v "$build/Tavix" "$@" > console.txt 2> time.txt
  local secs cpu kib
  secs=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0;
           for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s }' time.txt)
  cpu=$(awk -F': ' '/(User|System) time \(seconds\)/ { s += $2 } END { print s }' time.txt)
  kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt)
  awk -v l="$label" -v s="$secs" -v c="$cpu" -v k="$kib" -v n="$rows" \
    'BEGIN { printf "%-28s %9.2f %9.2f %12.0f %13.1f\n", l, s, c, n / s, k / 1024 }'
  rm -f out.cres
}
run "mtcorr -method B" mtcorr -in table.res -out out.cres -method B
run "mtcorr -method F" mtcorr -in table.res -out out.cres -method F
run "mtcorr -method Q" mtcorr -in table.res -out out.cres -method Q
run "amtcorr -method B (0.05)" amtcorr -in table.res -out out.cres -method B
run "amtcorr -method F (0.05)" amtcorr -in table.res -out out.cres -method F
run "amtcorr -method Q (0.05)" amtcorr -in table.res -out out.cres -method Q
run "amtcorr -method F (1)" amtcorr -in table.res -out out.cres -method F -pcutoff 1
