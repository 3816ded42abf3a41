#!/usr/bin/env bash
# Installs the build and test dependencies when they are missing (Debian).
# With --fuzz also clang and its libFuzzer runtime (tools/fuzz.sh).
set -euo pipefail
# The file probes look below INSTALL_DEPS_ROOT when it is set (tests make them fail so).
root=${INSTALL_DEPS_ROOT:-}
missing=()
command -v g++ >/dev/null || missing+=(g++)
command -v cmake >/dev/null || missing+=(cmake)
command -v xz >/dev/null || missing+=(xz-utils)
[ -f "$root/usr/include/gtest/gtest.h" ] || missing+=(libgtest-dev)
[ -f "$root/usr/include/benchmark/benchmark.h" ] || missing+=(libbenchmark-dev)
[ -f "$root/usr/include/zlib.h" ] || missing+=(zlib1g-dev)
# The report page is checked through a headless browser.
command -v chromium >/dev/null || missing+=(chromium)
[ -f "$root/usr/include/htslib/vcf.h" ] || missing+=(libhts-dev)
# bgzip and tabix: the tests compress and index their fixtures at run time.
command -v bgzip >/dev/null && command -v tabix >/dev/null || missing+=(tabix)
# The chunked workflow runs under Snakemake.
command -v snakemake >/dev/null || missing+=(snakemake)
# The style check (tools/format.sh --check, the test style.format).
command -v clang-format >/dev/null || missing+=(clang-format)
# The single-threaded OpenBLAS: Tavix runs its own threads (see CMakeLists.txt).
ls "$root"/usr/lib/*/openblas-serial/libopenblas.so >/dev/null 2>&1 || missing+=(libopenblas-serial-dev)
if [ "${1:-}" = --fuzz ]; then
  command -v clang++ >/dev/null || missing+=(clang)
  ls "$root"/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a >/dev/null 2>&1 ||
    missing+=(libclang-rt-dev)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # env carries the variable through sudo, and as root runs apt-get with it (a bare
  # assignment after an empty $SUDO would be run as a command).
  SUDO=()
  [ "$(id -u)" = 0 ] || SUDO=(sudo)
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
