#!/usr/bin/env bash
# Runs tools/install_deps.sh with stub apt-get, sudo and id on a PATH that holds no
# other tool, and its file probes under an empty root, so that every package is
# missing; checks the calls the stubs receive and the environment apt-get sees, as root
# and as another user, and that nothing is installed when every probe succeeds.
#
# Usage: install_deps_test.sh INSTALL_DEPS_SH
set -u
script=$(realpath "$1")
bash=$(command -v bash)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
report() { echo "FAIL: $*"; fail=1; }

stubs=$tmp/bin
mkdir -p "$stubs" "$tmp/root"
for tool in bash env ls; do ln -s "$(command -v $tool)" "$stubs/$tool"; done
# id: the uid under test.
cat > "$stubs/id" <<STUB
#!$bash
[ "\$1" = -u ] && echo "\${STUB_UID:?}"
STUB
# sudo: logs its words and runs them as root with a reset environment, as sudo's
# env_reset does, so that only what the command line carries reaches apt-get.
cat > "$stubs/sudo" <<STUB
#!$bash
echo "sudo \$*" >> "\$STUB_LOG"
exec env -i PATH="\$PATH" STUB_LOG="\$STUB_LOG" STUB_UID=0 "\$@"
STUB
# apt-get: logs its words, the uid it runs as and DEBIAN_FRONTEND.
cat > "$stubs/apt-get" <<STUB
#!$bash
echo "apt-get \$* | uid \$(id -u) DEBIAN_FRONTEND=\${DEBIAN_FRONTEND-unset}" >> "\$STUB_LOG"
STUB
chmod +x "$stubs/id" "$stubs/sudo" "$stubs/apt-get"

# Runs the installer as uid $1 with arguments $3..., under root folder $2; the log of
# the stubs goes to $tmp/log, the output to $tmp/out.
run() {
  local uid=$1 root=$2
  shift 2
  : > "$tmp/log"
  env -i PATH="$stubs" STUB_LOG="$tmp/log" STUB_UID="$uid" INSTALL_DEPS_ROOT="$root" \
    "$bash" "$script" "$@" > "$tmp/out" 2>&1
}

# Compares the log of the stubs with the expected lines.
expect_log() {
  local name=$1
  shift
  if ! diff <([ $# = 0 ] || printf '%s\n' "$@") "$tmp/log" > "$tmp/diff"; then
    report "$name: the stubs received other calls:"
    cat "$tmp/diff"
  fi
}

all="g++ cmake xz-utils libgtest-dev libbenchmark-dev zlib1g-dev chromium libhts-dev tabix snakemake clang-format libopenblas-serial-dev"
env_words="env DEBIAN_FRONTEND=noninteractive"

run 0 "$tmp/root" || report "as root: exit status $?: $(cat "$tmp/out")"
grep -qx "Installing: $all" "$tmp/out" || report "as root: no line 'Installing: $all'"
expect_log "as root" \
  "apt-get update | uid 0 DEBIAN_FRONTEND=noninteractive" \
  "apt-get install -y $all | uid 0 DEBIAN_FRONTEND=noninteractive"

run 1000 "$tmp/root" || report "as a user: exit status $?: $(cat "$tmp/out")"
expect_log "as a user" \
  "sudo $env_words apt-get update" \
  "apt-get update | uid 0 DEBIAN_FRONTEND=noninteractive" \
  "sudo $env_words apt-get install -y $all" \
  "apt-get install -y $all | uid 0 DEBIAN_FRONTEND=noninteractive"

run 0 "$tmp/root" --fuzz || report "--fuzz as root: exit status $?: $(cat "$tmp/out")"
expect_log "--fuzz as root" \
  "apt-get update | uid 0 DEBIAN_FRONTEND=noninteractive" \
  "apt-get install -y $all clang libclang-rt-dev | uid 0 DEBIAN_FRONTEND=noninteractive"

# Every probe succeeds: no call at all.
for tool in g++ cmake xz chromium bgzip tabix snakemake clang-format clang++; do
  printf '#!%s\n' "$bash" > "$stubs/$tool"
  chmod +x "$stubs/$tool"
done
full=$tmp/full
for f in usr/include/gtest/gtest.h usr/include/benchmark/benchmark.h usr/include/zlib.h \
         usr/include/htslib/vcf.h usr/lib/x86_64-linux-gnu/openblas-serial/libopenblas.so \
         usr/lib/llvm-16/lib/clang/16/lib/linux/libclang_rt.fuzzer-x86_64.a; do
  mkdir -p "$full/$(dirname "$f")"
  : > "$full/$f"
done
for uid in 0 1000; do
  run $uid "$full" --fuzz || report "nothing missing as uid $uid: exit status $?: $(cat "$tmp/out")"
  expect_log "nothing missing as uid $uid"
  [ -s "$tmp/out" ] && report "nothing missing as uid $uid: output $(cat "$tmp/out")"
done

[ $fail = 0 ] && echo "ok"
exit $fail
