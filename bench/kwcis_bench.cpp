// The per-test and per-gene costs of nominal cis mapping on data shaped like the
// simulated medium set: 500 samples, expression written with two decimals (ties), about
// 1 % missing calls, 100 markers per gene. Times are CPU time per gene (100 tests).
//
//   BM_Gathered          kwStatRanked on the packed codes (sorted-order gather)
//   BM_SampleOrder/k     the sample-order kernel k (0 portable, 1 AVX2, 2 AVX-512)
//   BM_RankGene          kwRankGene and kwSampleOrderPrepare, once per gene
//   BM_ValueOrder[Plain] the order of one gene's values: radix, and the pair sort
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "stats/kwfast.h"
#include "stats/kwsampleorder.h"
#include "stats/valueorder.h"

namespace tavix {

namespace {

constexpr size_t kSamples = 500;
constexpr size_t kMarkers = 100;
constexpr size_t kGenes = 64;

struct Data {
  std::vector<std::vector<double>> genes;
  std::vector<PackedCodes> markers;
};

const Data& data() {
  static const Data d = [] {
    Data out;
    std::mt19937 rng(2718);
    std::normal_distribution<double> gauss(5, 2);
    for (size_t g = 0; g < kGenes; ++g) {
      std::vector<double> v(kSamples);
      for (double& x : v) x = std::round(gauss(rng) * 100) / 100;  // two decimals, as written
      out.genes.push_back(std::move(v));
    }
    for (size_t m = 0; m < kMarkers; ++m) {
      std::vector<short> c(kSamples);
      const double maf = 0.05 + 0.45 * (rng() % 1000) / 1000.0;
      for (short& x : c) {
        const int a = (rng() % 1000 < maf * 1000) + (rng() % 1000 < maf * 1000);
        x = static_cast<short>(rng() % 100 == 0 ? 0 : 1 + a);
      }
      out.markers.emplace_back(c);
    }
    return out;
  }();
  return d;
}

void BM_Gathered(benchmark::State& state) {
  const Data& d = data();
  KwRankedGene g;
  size_t gene = 0;
  for (auto _ : state) {
    state.PauseTiming();
    kwRankGene(d.genes[gene++ % kGenes], g);
    state.ResumeTiming();
    for (const PackedCodes& m : d.markers) benchmark::DoNotOptimize(kwStatRanked(g, m));
  }
}
BENCHMARK(BM_Gathered)->Unit(benchmark::kMicrosecond);

void BM_SampleOrder(benchmark::State& state) {
  const auto k = static_cast<KwSampleKernel>(state.range(0));
  if (!kwSampleKernelAvailable(k)) {
    state.SkipWithError("kernel not available here");
    return;
  }
  const Data& d = data();
  KwRankedGene g;
  KwSampleOrderGene s;
  size_t gene = 0;
  for (auto _ : state) {
    state.PauseTiming();
    kwRankGene(d.genes[gene++ % kGenes], g);
    kwSampleOrderPrepare(g, s);
    state.ResumeTiming();
    for (const PackedCodes& m : d.markers) {
      KwStat st;
      benchmark::DoNotOptimize(kwStatSampleOrder(s, m, st, k));
      benchmark::DoNotOptimize(st);
    }
  }
}
BENCHMARK(BM_SampleOrder)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_RankGene(benchmark::State& state) {
  const Data& d = data();
  KwRankedGene g;
  KwSampleOrderGene s;
  size_t gene = 0;
  for (auto _ : state) {
    kwRankGene(d.genes[gene++ % kGenes], g);
    kwSampleOrderPrepare(g, s);
    benchmark::DoNotOptimize(s.twiceRank.data());
  }
}
BENCHMARK(BM_RankGene)->Unit(benchmark::kMicrosecond);

void valueOrderBench(benchmark::State& state, bool plain) {
  const Data& d = data();
  std::vector<uint32_t> order(kSamples);
  size_t gene = 0;
  for (auto _ : state) {
    const std::vector<double>& v = d.genes[gene++ % kGenes];
    if (plain) valueOrderPlain(v.data(), v.size(), order.data());
    else valueOrder(v.data(), v.size(), order.data());
    benchmark::DoNotOptimize(order.data());
  }
}
void BM_ValueOrder(benchmark::State& state) { valueOrderBench(state, false); }
void BM_ValueOrderPlain(benchmark::State& state) { valueOrderBench(state, true); }
BENCHMARK(BM_ValueOrder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValueOrderPlain)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace tavix

BENCHMARK_MAIN();
