#!/usr/bin/env bash
# The report page as a person sees it: plots of a cis result table (the example
# pipeline's) on the page of tools/report.sh, rendered by headless Chromium; every plot
# must be there. The same page with one picture missing must fail the check.
#
#   tests/report/screenshot_test.sh TAVIX REPORT_INK
set -euo pipefail
tavix=$(realpath "$1")
ink=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/plots"
cd "$work"
xz -dc "$here/data/cis.res.xz" > cis.res
cp "$root/examples/genes.gen" .
plot() { "$tavix" plot "$@" > /dev/null || { echo "FAIL: Tavix plot $*"; exit 1; }; }
plot -in cis.res -type manhattan -out plots/manhattan.svg
plot -in cis.res -type qq -out plots/qq_cis.svg
plot -in cis.res -type qq -ntests 1000000 -out plots/qq_trans.svg
plot -in cis.res -type region -gene G008 -gin genes.gen -out plots/region.svg
plot -in cis.res -type cistrans -gin genes.gen -cut 0.001 -out plots/cistrans.svg
echo "A cis table of the example pipeline, every kind of plot." > summary.txt
"$root/tools/report.sh" . summary.txt
"$root/tools/check_report.sh" . "$ink" "$work/report.png"

rm plots/region.svg
if "$root/tools/check_report.sh" . "$ink" "$work/missing.png" > missing.txt; then
  echo "FAIL: the check passed a page without region.svg:"
  cat missing.txt
  exit 1
fi
grep -q "^region.svg: .*FAIL: plot not there" missing.txt || { cat missing.txt; exit 1; }
grep "^region.svg" missing.txt
echo "ok: a page without region.svg fails the check"
