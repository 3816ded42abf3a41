#!/usr/bin/env bash
# The layer check on small trees: it passes includes that go down, and names each
# include that goes up, sideways or out of the layers.
#   check_layers_test.sh tools/check_layers.sh
set -euo pipefail
check=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp"/{util,model,stats,mapping,plot,app,bench}
cd "$tmp"
printf '#include "util/a.h"\n#include "model/m.h"\n#include "b.h"\n#include <vector>\n' > stats/s.cpp
printf '#include "plot/p.h"\n#include "mapping/x.h"\n' > mapping/peer_test.cpp
printf '#include "stats/s.h"\n#include "mapping/x.h"\n' > app/a.cpp
if ! out=$("$check" "$tmp"); then
  echo "a tree in layer order was refused:"; echo "$out"; exit 1
fi

printf '#include "stats/s.h"\n' > model/up.cpp
printf '#include "plot/p.h"\n' > mapping/side.cpp
printf '#include "bench/b.h"\n' > util/out.h
if out=$("$check" "$tmp"); then
  echo "includes against the order passed:"; echo "$out"; exit 1
fi
for want in "model/up.cpp:1: includes stats/s.h" "mapping/side.cpp:1: includes plot/p.h" \
            "util/out.h:1: includes bench/b.h"; do
  grep -qF "$want" <<<"$out" || { echo "missing '$want' in:"; echo "$out"; exit 1; }
done
[ "$(grep -c ': includes ' <<<"$out")" = 3 ] || { echo "more than the three:"; echo "$out"; exit 1; }
echo "ok"
