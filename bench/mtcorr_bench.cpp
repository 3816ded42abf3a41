// mtcorr in process on a generated table of TAVIX_CORR_ROWS rows (default one
// million), written once into /tmp before any timing. The figures for ten million
// rows with peak memory come from bench/mtcorr_bench.sh, which runs the real binary.
//
//   BM_Engine/B, /F   the command: read, sort, correct, write (compact row store)
//   BM_Plain/B, /F    the plain reference on Pvalue records, for comparison
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "bench/benchutil.h"
#include "bench/pvalue_table.h"
#include "correction/correction_plain.h"
#include "correction/mtcorr.h"

namespace tavix {

namespace {

long long rows() {
  const char* r = std::getenv("TAVIX_CORR_ROWS");
  return r && *r ? std::atoll(r) : 1000000;
}

std::string tablePath() { return "/tmp/tavix_corr_bench_" + std::to_string(rows()) + ".res"; }

// The table, written on first use.
const std::string& table() {
  static const std::string path = [] {
    const std::string p = tablePath();
    if (!writePvalueTable(p, rows(), 1)) std::abort();
    return p;
  }();
  return path;
}

const char kMethods[] = {'B', 'F'};

void BM_Engine(benchmark::State& state) {
  const std::string in = table(), out = "/tmp/tavix_corr_bench_out.cres";
  benchutil::Quiet quiet;
  for (auto _ : state)
    if (mTCorr(in, out, kMethods[state.range(0)]) != 0) state.SkipWithError("mtcorr failed");
  std::remove(out.c_str());
  state.SetItemsProcessed(state.iterations() * rows());
}

void BM_Plain(benchmark::State& state) {
  const std::string in = table();
  for (auto _ : state) {
    std::string text = correctPlain(in, kMethods[state.range(0)],
                                    std::numeric_limits<double>::infinity(), true);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * rows());
}

BENCHMARK(BM_Engine)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Plain)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace tavix

int main(int argc, char** argv) {
  using namespace tavix;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(tablePath().c_str());
  return 0;
}
