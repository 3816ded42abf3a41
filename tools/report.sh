#!/usr/bin/env bash
# Writes DIR/report.html: the summary text and the plots DIR/plots/*.svg on one page,
# each plot at a fixed place, and DIR/report.layout naming those places (plot, x, y,
# width, height in CSS pixels) for tools/check_report.sh.
#
#   tools/report.sh DIR SUMMARY_FILE
set -euo pipefail
dir=$1
summary=$2
page_width=1140

# plot file, x, y, width, height: the pictures keep their own sizes.
layout="manhattan.svg 20 230 1100 454
qq_cis.svg 20 700 520 544
qq_trans.svg 560 700 520 544
region.svg 20 1264 820 454
cistrans.svg 20 1738 650 664"
page_height=2420

escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'; }

{
  cat <<HEAD
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Tavix example pipeline</title>
<style>
body { margin: 0; width: ${page_width}px; height: ${page_height}px; position: relative;
       font-family: sans-serif; background: white; }
h1 { position: absolute; left: 20px; top: 8px; margin: 0; font-size: 22px; }
pre { position: absolute; left: 20px; top: 48px; width: 1100px; height: 170px; margin: 0;
      overflow: hidden; font-size: 13px; }
img { position: absolute; }
</style></head><body>
<h1>Tavix example pipeline</h1>
<pre>
HEAD
  escape < "$summary"
  echo "</pre>"
  while read -r name x y w h; do
    echo "<img src=\"plots/$name\" alt=\"$name\" style=\"left: ${x}px; top: ${y}px; width: ${w}px; height: ${h}px\">"
  done <<< "$layout"
  echo "</body></html>"
} > "$dir/report.html"
{
  echo "page $page_width $page_height"
  echo "$layout"
} > "$dir/report.layout"
