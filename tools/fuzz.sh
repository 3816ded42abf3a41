#!/usr/bin/env bash
# Builds the fuzz drivers with clang (libFuzzer, ASan, UBSan) and runs each in turn.
#   tools/fuzz.sh [SECONDS_PER_DRIVER [DRIVER ...]]    default: 300 s, every driver
# Corpora are kept between runs in build/fuzz/corpus/DRIVER and start from the e2e
# fixtures and the regression inputs. An input that fails is saved under
# build/fuzz/crashes/DRIVER; once the fault is mended, copy it into
# fuzz/regression/DRIVER so that every test run replays it. Exit status 1 when a
# driver failed.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh --fuzz
seconds=${1:-300}
[ $# -gt 0 ] && shift
dir=$PWD/build/fuzz  # absolute: the drivers work in folders of their own
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIX_FUZZ=ON \
  -DTAVIX_BENCH=OFF "${launcher[@]}" >/dev/null

drivers=("$@")
if [ ${#drivers[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do drivers+=("$(basename "$f" .cpp)"); done
fi
cmake --build "$dir" -j"$(nproc)" -t "${drivers[@]}"

# Copies fixture files into a seed folder, each behind the given prefix bytes.
seed() {
  local out=$1 prefix=$2
  shift 2
  local f tag
  tag=$(printf "$prefix" | od -An -tx1 | tr -d ' \n')
  for f in "$@"; do
    [ -f "$f" ] || continue
    { printf "$prefix"; cat "$f"; } > "$out/${tag}_$(echo "${f#"$fixtures"/}" | tr / _)"
  done
}

fixtures=$dir/e2e_cases  # every e2e case and table row as a case folder
rm -rf "$fixtures"
tests/e2e/all_cases.sh "$fixtures"
failed=()
for d in "${drivers[@]}"; do
  seeds=$dir/seeds/$d
  rm -rf "$seeds"
  mkdir -p "$seeds" "$dir/corpus/$d" "$dir/crashes/$d" "fuzz/regression/$d"
  shopt -s nullglob
  case $d in
    linereader_fuzz) seed "$seeds" '\007' $fixtures/*/in/* ;;
    compressed_fuzz)
      seed "$seeds" '\007\000\000\000' $fixtures/*/in/*.exp
      seed "$seeds" '\005\000\100\000' $fixtures/*/in/*.exp
      seed "$seeds" '\005\000\060\001' $fixtures/*/in/*.lmar ;;
    numbers_fuzz)
      for n in 0 -7 +5 3.5 1e6 4.8x NA nan inf -1.5e-3 .5 5. 1e400 1e-400 3.5e38 \
               2147483648 ' 12 ' 0x10 -0 99999999999999999999; do
        printf '%s' "$n" > "$seeds/$(printf '%s' "$n" | od -An -tx1 | tr -d ' \n')"
      done ;;
    locatedmarkers_fuzz) seed "$seeds" '' $fixtures/*/in/*.lmar ;;
    markerfile_fuzz)
      seed "$seeds" '\000' $fixtures/*/out/*.lmar
      seed "$seeds" '\002' $fixtures/*/out/*.lmar
      seed "$seeds" '\001' $fixtures/*/in/*.lmar ;;
    expression_fuzz) seed "$seeds" '' $fixtures/*/in/*.exp ;;
    genecoords_fuzz) seed "$seeds" '' $fixtures/*/in/*.gen ;;
    network_fuzz) seed "$seeds" '' $fixtures/*/in/*.gra ;;
    ldcorr_fuzz) seed "$seeds" '' $fixtures/*/in/*.res ;;
    correction_fuzz)
      for p in '\000' '\001' '\004' '\015'; do
        seed "$seeds" "$p" $fixtures/*/in/*.res $fixtures/*/in/*.lres
      done ;;
    widemarkers_fuzz) seed "$seeds" '\000' $fixtures/*/in/*.mar ;;
    longtable_fuzz) seed "$seeds" '\000' $fixtures/longtowide_*/in/*.txt ;;
    vcf_fuzz)
      seed "$seeds" '\000\000' $fixtures/*/in/*.vcf
      seed "$seeds" '\001\000' $fixtures/*/in/*.vcf ;;
    options_fuzz)
      # The command lines of the e2e cases, command word replaced by its table index.
      for c in $fixtures/*/cmd; do
        i=0
        for w in longtowide ldloci ciseqtl htranseqtl transeqtl ldcorr mtcorr amtcorr; do
          if [ "$(head -1 "$c")" = "$w" ]; then
            { printf "\\$(printf '%03o' $i)"; tail -n +2 "$c"; } > "$seeds/$(basename "$(dirname "$c")")"
          fi
          i=$((i + 1))
        done
      done ;;
    *) ;;
  esac
  shopt -u nullglob
  echo "== $d: ${seconds}s"
  # htslib keeps a few bytes of an abandoned damaged stream (tools/lsan.supp).
  if ! LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp" "$dir/fuzz/$d" -max_total_time="$seconds" -max_len=16384 -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dir/crashes/$d/" \
      "$dir/corpus/$d" "$seeds" "$PWD/fuzz/regression/$d" 2> "$dir/$d.log"; then
    failed+=("$d")
    tail -40 "$dir/$d.log"
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$dir/$d.log" || true
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found failures in: ${failed[*]} (inputs in $dir/crashes/)"
  exit 1
fi
echo "Fuzzing found nothing."
