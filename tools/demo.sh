#!/usr/bin/env bash
# Builds Tavix and runs the example pipeline on examples/ in a scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target Tavix
echo "The example pipeline is not complete yet: Tavix is built at build/release/Tavix."
