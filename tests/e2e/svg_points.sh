#!/usr/bin/env bash
# Prints the data of a Tavix SVG plot without its styling, one mark per line:
#   group ATTR=VALUE ...        a group of marks in data units (data-* attributes)
#   CLASS [ATTR=VALUE] x y      a dot of a mark path (pts, p0, gene, diagonal, ...)
#   CLASS [ATTR=VALUE] x1 y H x2  a horizontal run
#   band x y                    a point of the 95 % band's outline
#   ink N                       number of binned ink strokes
#   sig p=P                     the significance line
#   note lambda TEXT            the genomic inflation factor
#   note warn TEXT              a warning on the plot (a thresholded table)
#   note legend TEXT            a legend's header and entries, in order
#
#   tests/e2e/svg_points.sh FILE.svg
set -euo pipefail
awk '
function attrs(line,   out, s, m) {
  out = ""
  s = line
  while (match(s, / data-[a-z0-9]+="[^"]*"/)) {
    m = substr(s, RSTART + 6, RLENGTH - 6)
    sub(/="/, "=", m); sub(/"$/, "", m)
    out = out " " m
    s = substr(s, RSTART + RLENGTH)
  }
  return out
}
function attr(line, name,   s) {
  if (!match(line, " " name "=\"[^\"]*\"")) return ""
  s = substr(line, RSTART + length(name) + 3, RLENGTH - length(name) - 4)
  return s
}
/<g class="data"/ { print "group" attrs($0); next }
/<path class="ink[ "]/ { d = attr($0, "d"); print "ink " gsub(/M/, "M", d); next }
/<path class="band"/ {
  d = attr($0, "d"); gsub(/[MLZ]/, " ", d)
  n = split(d, v, " ")
  for (i = 1; i + 1 <= n; i += 2) print "band " v[i] " " v[i + 1]
  next
}
/<path class="/ {
  cls = attr($0, "class"); sub(/ .*/, "", cls); a = attrs($0); d = attr($0, "d")
  n = split(d, parts, "M")
  for (i = 2; i <= n; i++) {
    p = parts[i]; sub(/h0$/, "", p); sub(/L/, " L ", p); sub(/H/, " H ", p)
    print cls a " " p
  }
  next
}
/<line [^>]*class="sig"/ { print "sig p=" attr($0, "data-p"); next }
/<text [^>]*class="(lambda|warn|legend)"/ {
  t = $0; sub(/^[^>]*>/, "", t); sub(/<\/text>.*/, "", t); print "note " attr($0, "class") " " t
}
' "$1"
