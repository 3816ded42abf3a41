// Pairwise LD estimates and locus growing on simulated haplotype blocks (500 samples).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/ld_sim.h"
#include "ld/ldbits.h"
#include "ld/ldloci.h"
#include "model/marker.h"
#include "stats/ldestimate.h"

namespace tavix {

namespace {

// The fixed seed 7 and 500 samples give every benchmark and every run the same markers.
std::vector<Marker> simulatedChromosome(int markers) {
  ldsim::BlockSimulator sim(500, 7);
  int id = 0;
  std::vector<Marker> out;
  for (auto& r : sim.chromosome("1", markers, 5000, id))
    out.emplace_back(r.genotypes, 'G', r.id, r.chr, r.pos);
  return out;
}

void BM_ComputeLD(benchmark::State& state) {
  const std::vector<Marker> ms = simulatedChromosome(400);
  // Argument 1 selects measure 'D', 0 selects 'R'.
  const char measure = state.range(0) ? 'D' : 'R';
  size_t i = 0, j = 1;
  double sink = 0;
  for (auto _ : state) {
    sink += computeLD(ms[j], ms[i], measure);
    // Walks the pairs i < j in row order: past the end j restarts just after the next i, e.g. with
    // 400 markers (0, 399) is followed by (1, 2); once i reaches the last marker the walk restarts
    // at (0, 1).
    if (++j == ms.size()) j = ++i + 1;
    if (j >= ms.size()) i = 0, j = 1;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["pairs/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComputeLD)->Arg(0)->Arg(1);

// The bit-mask fast path the locus builder uses.
void BM_ComputeLDBits(benchmark::State& state) {
  const std::vector<Marker> ms = simulatedChromosome(400);
  // The bit masks are built once, outside the timed loop, so only the estimate itself is timed.
  std::vector<LDBits> bits(ms.begin(), ms.end());
  const char measure = state.range(0) ? 'D' : 'R';
  size_t i = 0, j = 1;
  double sink = 0;
  for (auto _ : state) {
    sink += computeLDBits(bits[j], bits[i], measure);
    if (++j == bits.size()) j = ++i + 1;
    if (j >= bits.size()) i = 0, j = 1;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["pairs/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComputeLDBits)->Arg(0)->Arg(1);

// One chromosome of 5,000 markers, r^2 cutoff 0.8, distance limit 500,000.
void BM_LocateGroup(benchmark::State& state) {
  const std::vector<Marker> base = simulatedChromosome(static_cast<int>(state.range(0)));
  long long pairs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration starts from an untouched copy of the markers with locus numbering back at 1,
    // made while timing is paused, so nothing from the previous call carries into the next.
    std::vector<Marker> group = base;
    int locus = 1;
    state.ResumeTiming();
    // The returned count of pairwise estimates is summed for the pairs/s rate.
    pairs += locateGroup(group, 0.8, 'R', 500000, locus, nullptr);
    benchmark::DoNotOptimize(locus);
  }
  state.counters["pairs/s"] = benchmark::Counter(static_cast<double>(pairs),
                                                 benchmark::Counter::kIsRate);
  // Markers per second counts every marker of every iteration, the marker count being the
  // benchmark argument.
  state.counters["markers/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * state.range(0)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LocateGroup)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace tavix

BENCHMARK_MAIN();
