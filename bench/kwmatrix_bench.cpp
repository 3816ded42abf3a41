// The matrix path alone, at 500 samples: blocks of simulated markers (three classes,
// missing calls as the simulator draws them for markers that pass a 95 % call-rate
// filter) against blocks of genes with rounded values.
//
//   BM_ClassSumProduct   the single-precision product only; counters give GFLOPS
//   BM_IntegerProduct    the same sums by the 16-bit integer product (vector instructions
//                        where the processor has them), indicators and ranks packed each
//                        time as the matrix path packs them
//   BM_Statistics/0      statistics of every pair, markers without missing calls
//   BM_Statistics/1      the same markers with their missing calls: the difference is
//                        the cost of the missing-call correction
//   BM_StatisticsSkip/*  the same under the bound of -pmax 1e-5, which spares pairs that
//                        cannot pass their statistic ("exact": the share still computed)
//   BM_StatisticsSkipBlas/1  BM_StatisticsSkip/1 with the product left to BLAS
// The "pairs" counter is marker-gene pairs per second.
#include <benchmark/benchmark.h>
#include <cblas.h>

#include <cmath>
#include <random>
#include <vector>

#include "mapping/pvaluerule.h"
#include "stats/kwcoarse.h"
#include "stats/kwmatrix.h"
#include "stats/kwproduct.h"

namespace tavix {

namespace {

constexpr size_t kSamples = 500;
constexpr size_t kGenes = 256;
constexpr size_t kMarkers = 512;

struct Data {
  std::vector<std::vector<double>> genes;
  std::vector<std::vector<short>> markers;
};

Data simulate(bool withMissing) {
  std::mt19937 rng(5);
  std::normal_distribution<double> gauss(5, 1);
  std::uniform_real_distribution<double> u(0, 1);
  Data d;
  for (size_t g = 0; g < kGenes; ++g) {
    std::vector<double> v(kSamples);
    for (double& x : v) x = std::round(gauss(rng) * 100) / 100;
    d.genes.push_back(v);
  }
  for (size_t m = 0; m < kMarkers; ++m) {
    const double maf = 0.05 + 0.45 * u(rng);
    const double r = u(rng);
    const double missing = !withMissing ? 0 : r < 0.93 ? 0.005 : 0.03;
    std::vector<short> c(kSamples);
    for (short& x : c) {
      const int dose = (u(rng) < maf) + (u(rng) < maf);
      x = static_cast<short>(u(rng) < missing ? 0 : dose == 0 ? 2 : dose == 1 ? 1 : 3);
    }
    d.markers.push_back(c);
  }
  return d;
}

void prepare(const Data& d, KwRankBlock& genes, KwMarkerBlock& markers) {
  std::vector<const double*> gv;
  for (const auto& g : d.genes) gv.push_back(g.data());
  std::vector<const short*> mv;
  for (const auto& m : d.markers) mv.push_back(m.data());
  genes.assign(gv.data(), gv.size(), kSamples);
  markers.assign(mv.data(), mv.size(), kSamples);
}

void BM_ClassSumProduct(benchmark::State& state) {
  // Two rows per marker, as for markers with three classes.
  const int rows = 2 * kMarkers, cols = kGenes, k = kSamples;
  std::vector<float> a(static_cast<size_t>(rows) * k), b(static_cast<size_t>(cols) * k),
      c(static_cast<size_t>(rows) * cols);
  std::mt19937 rng(3);
  for (float& x : a) x = static_cast<float>(rng() % 2);
  for (float& x : b) x = static_cast<float>(rng() % 1000);
  openblas_set_num_threads(1);
  for (auto _ : state) {
    cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, rows, cols, k, 1.0f, a.data(), k, b.data(),
                k, 0.0f, c.data(), cols);
    benchmark::DoNotOptimize(c.data());
  }
  state.counters["GFLOPS"] = benchmark::Counter(2.0 * rows * cols * k * state.iterations() / 1e9,
                                                benchmark::Counter::kIsRate);
  state.counters["pairs"] = benchmark::Counter(
      static_cast<double>(kMarkers) * kGenes * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClassSumProduct)->Unit(benchmark::kMillisecond);

void BM_IntegerProduct(benchmark::State& state) {
  const size_t rows = 2 * kMarkers, cols = kGenes, n = kSamples, words = (n + 63) / 64;
  std::vector<uint64_t> bits(rows * words);
  std::vector<float> twice(cols * n), out(rows * cols);
  std::mt19937 rng(3);
  for (size_t r = 0; r < rows; ++r)
    for (size_t i = 0; i < n; ++i)
      if (rng() % 2) bits[r * words + i / 64] |= uint64_t{1} << (i % 64);
  for (float& x : twice) x = static_cast<float>(1 + rng() % 1000);
  const std::vector<char> usable(cols, 1);
  KwIntegerProduct product;
  for (auto _ : state) {
    product.setRows(bits.data(), rows, words, n);
    product.setVectors(twice.data(), usable.data(), cols, n);
    product.multiply(out.data(), false);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["vectorised"] = KwIntegerProduct::vectorised();
  state.counters["pairs"] = benchmark::Counter(
      static_cast<double>(kMarkers) * kGenes * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IntegerProduct)->Unit(benchmark::kMillisecond);

// The box tops of the coarse screen for the same rows and vectors, packed each time.
void BM_CoarseProduct(benchmark::State& state) {
  const size_t rows = 2 * kMarkers, cols = kGenes, n = kSamples, words = (n + 63) / 64;
  std::mt19937 rng(5);
  std::vector<uint64_t> bits(rows * words, 0);
  std::vector<float> twice(cols * n), out(rows * cols);
  for (size_t r = 0; r < rows; ++r)
    for (size_t i = 0; i < n; ++i)
      if (rng() % 2) bits[r * words + i / 64] |= uint64_t{1} << (i % 64);
  for (float& x : twice) x = static_cast<float>(1 + rng() % (2 * n));
  const std::vector<char> usable(cols, 1);
  KwCoarseProduct product;
  uint64_t version = 0;
  for (auto _ : state) {
    product.setRows(bits.data(), rows, words, n);
    product.setVectors(++version, twice.data(), usable.data(), cols, n);
    product.multiply(out.data(), false);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["pairs"] = benchmark::Counter(
      static_cast<double>(kMarkers) * kGenes * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CoarseProduct)->Unit(benchmark::kMillisecond);

void BM_Statistics(benchmark::State& state) {
  const Data d = simulate(state.range(0) != 0);
  KwRankBlock genes;
  KwMarkerBlock markers;
  prepare(d, genes, markers);
  KwMatrix kernel;
  std::vector<double> H(kMarkers * kGenes);
  for (auto _ : state) {
    kernel.statistics(markers, genes, H.data());
    benchmark::DoNotOptimize(H.data());
  }
  state.counters["pairs"] = benchmark::Counter(
      static_cast<double>(kMarkers) * kGenes * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Statistics)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void statisticsSkip(benchmark::State& state, KwProductPath path) {
  const Data d = simulate(state.range(0) != 0);
  KwRankBlock genes;
  KwMarkerBlock markers;
  prepare(d, genes, markers);
  const PvalueRule rule(false, true, 1e-5);
  double skipBelow[kKwMaxCode];
  for (int df = 0; df < kKwMaxCode; ++df) skipBelow[df] = rule.skipBelow(df);
  KwMatrix kernel;
  kernel.useProduct(path);
  std::vector<double> H(kMarkers * kGenes);
  for (auto _ : state) {
    kernel.statistics(markers, genes, H.data(), skipBelow);
    benchmark::DoNotOptimize(H.data());
  }
  size_t computed = 0;
  for (double h : H) computed += !std::isinf(h);
  state.counters["pairs"] = benchmark::Counter(
      static_cast<double>(kMarkers) * kGenes * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["exact"] = static_cast<double>(computed) / static_cast<double>(H.size());
}

void BM_StatisticsSkip(benchmark::State& state) { statisticsSkip(state, KwProductPath::kAuto); }
BENCHMARK(BM_StatisticsSkip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StatisticsSkipBlas(benchmark::State& state) { statisticsSkip(state, KwProductPath::kBlas); }
BENCHMARK(BM_StatisticsSkipBlas)->Arg(1)->Unit(benchmark::kMillisecond);

// The 16-bit integer product without the coarse screen.
void BM_StatisticsSkipInteger(benchmark::State& state) {
  statisticsSkip(state, KwProductPath::kInteger);
}
BENCHMARK(BM_StatisticsSkipInteger)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace tavix

BENCHMARK_MAIN();
