#!/usr/bin/env bash
# Times the plot command on a generated 10-million-row result table (the correction
# benchmark's table: uniform p-values, a tenth down to 1e-12, one in a thousand -1),
# with peak memory and the size of each picture. A second table where every row is a
# strong hit (p < 1e-3) shows the file-size bound of the Manhattan plot.
#   bench/plot_bench.sh [BUILD_DIR] [ROWS]      (defaults: build, 10000000)
# Everything lives in a scratch folder under /tmp, removed at the end.
set -euo pipefail
build=$(realpath "${1:-build}")
rows=${2:-10000000}
work=$(mktemp -d /tmp/tavix_plot_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/gen_pvalue_table" "$rows" table.res 1
# Every p-value divided by 1000: a table of strong hits only.
awk 'BEGIN { FS = OFS = "\t" } NR > 1 && $NF != "-1" { $NF = $NF / 1000 } { print }' table.res > hits.res
echo "table: $rows rows, $(stat -c %s table.res) bytes"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-34s %9s %9s %12s %13s %10s\n' run wall_s cpu_s rows/s peak_MiB svg_KiB
run() {
  local label=$1; shift
  /usr/bin/time -v "$build/Tavix" "$@" > console.txt 2> time.txt
  local secs cpu kib
  secs=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0;
           for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s }' time.txt)
  cpu=$(awk -F': ' '/(User|System) time \(seconds\)/ { s += $2 } END { print s }' time.txt)
  kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt)
  awk -v l="$label" -v s="$secs" -v c="$cpu" -v k="$kib" -v n="$rows" -v z="$(stat -c %s out.svg)" \
    'BEGIN { printf "%-34s %9.2f %9.2f %12.0f %13.1f %10.1f\n", l, s, c, n / s, k / 1024, z / 1024 }'
  rm -f out.svg
}
run "qq" plot -in table.res -type qq -out out.svg
run "manhattan" plot -in table.res -type manhattan -out out.svg
run "manhattan, all rows strong hits" plot -in hits.res -type manhattan -out out.svg
run "manhattan, all rows points (-cut 1)" plot -in table.res -type manhattan -cut 1 -out out.svg
run "region of one gene (40 rows)" plot -in table.res -type region -gene ENSG10000000000 -out out.svg
