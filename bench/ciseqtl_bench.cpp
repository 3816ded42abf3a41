// ciseqtl on a simulated medium data set (500 samples, 200,000 markers, 10,000 genes,
// window 50,000: about a million tested pairs). The data is generated once, before any
// timing, into TAVIX_BENCH_DIR (default /tmp/tavix_cis_bench), and reused when present.
//
//   BM_CisEngine      the whole command: loading, analysis, writing (wall time)
//   BM_CisAnalysis    the analysis loop alone, data loaded beforehand
//   BM_PairsPlain/Fast  every pair of every 100th gene: the plain quadratic test per
//                     pair against the ranked kernel (ranking once per gene included)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench/benchutil.h"
#include "mapping/ciseqtl.h"
#include "mapping/cisloop.h"
#include "mapping/markerindex.h"
#include "model/mapinput.h"
#include "stats/kwfast.h"
#include "stats/kwfun.h"
#include "tests/support/simdata.h"

namespace tavix {

namespace {

using benchutil::countRows;
using benchutil::exists;
using benchutil::Quiet;

// These window and marker-filter values are shared by the engine run and the preloaded data, so
// both benchmarks test the same pairs.
constexpr int kWindow = 50000;
constexpr float kCrmin = 0.95f, kMafmin = 0.05f, kHwchi2max = 6.635f;

// An unset or empty variable falls back to the default directory.
std::string benchDir() {
  const char* d = std::getenv("TAVIX_BENCH_DIR");
  return d && *d ? d : "/tmp/tavix_cis_bench";
}

// Holds the loaded tables, one pass flag per marker from filterMarkers, and the start-marker index
// built over the same markers.
struct Loaded {
  MappingData data;
  std::vector<char> passes;
  StartMarkerIndex* index = nullptr;
};

// Built on the first call and never freed, so later benchmarks reuse it. Callers reach it before
// their timed loop, so loading stays out of the measured time.
Loaded& loaded() {
  static Loaded* l = [] {
    auto* x = new Loaded;
    const SimPaths p = simPaths(benchDir());
    Quiet q;
    loadMappingData(p.lmar, p.exp, p.gen, x->data);
    x->passes = filterMarkers(x->data.markers, kCrmin, kMafmin, kHwchi2max);
    // The index is built after loading because it takes the loaded marker list.
    x->index = new StartMarkerIndex(x->data.markers);
    return x;
  }();
  return *l;
}

void BM_CisEngine(benchmark::State& state) {
  const SimPaths p = simPaths(benchDir());
  const std::string res = benchDir() + "/engine.res";
  // Each iteration runs the whole command, including reading the inputs and writing the result
  // file.
  for (auto _ : state) {
    Quiet q;
    ciseqtlProcess(p.lmar, p.exp, p.gen, res, kWindow, kCrmin, kMafmin, kHwchi2max);
  }
  // The rows are counted once after the loop. Because the table has no final line feed, its line
  // feeds give the number of tested pairs.
  const double rows = static_cast<double>(countRows(res));
  state.counters["tests"] = rows;
  // kIsRate divides by the elapsed time, so tests_per_s is rows × iterations / seconds.
  state.counters["tests_per_s"] = benchmark::Counter(rows * state.iterations(),
                                                     benchmark::Counter::kIsRate);
  std::remove(res.c_str());
}
BENCHMARK(BM_CisEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_CisAnalysis(benchmark::State& state) {
  Loaded& l = loaded();
  const std::string res = benchDir() + "/analysis.res";
  long long rows = 0;
  for (auto _ : state) {
    // The output is reopened each iteration, so every pass writes a fresh file. cisAnalyze returns
    // the number of tests written.
    OutFile out;
    out.open(res);
    Quiet q;
    rows = cisAnalyze(l.data, *l.index, l.passes, kWindow, out, nullptr);
    out.close();
  }
  state.counters["tests"] = static_cast<double>(rows);
  state.counters["tests_per_s"] = benchmark::Counter(static_cast<double>(rows) * state.iterations(),
                                                     benchmark::Counter::kIsRate);
  std::remove(res.c_str());
}
BENCHMARK(BM_CisAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Pairs of every 100th gene, grouped by gene as the engine tests them.
const std::vector<std::pair<uint32_t, std::vector<uint32_t>>>& samplePairs() {
  // With step 100 over 10,000 genes this samples genes 0, 100, …, 9900. Genes with no candidate
  // marker are left out.
  static const auto pairs = [] {
    Loaded& l = loaded();
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> out;
    for (size_t g = 0; g < l.data.genes.size(); g += 100) {
      std::vector<uint32_t> c;
      cisCandidates(l.data.genes[g], l.data.markers, *l.index, l.passes, kWindow, c);
      if (!c.empty()) out.emplace_back(static_cast<uint32_t>(g), std::move(c));
    }
    return out;
  }();
  return pairs;
}

// The ranked buffer is reused across genes. In the fast path each gene is ranked once before its
// markers, and that ranking is timed. sink keeps every result alive.
void pairsBench(benchmark::State& state, bool fast) {
  Loaded& l = loaded();
  const auto& pairs = samplePairs();
  long long n = 0;
  double sink = 0;
  KwRankedGene ranked;
  for (auto _ : state) {
    Quiet q;
    for (const auto& [g, markers] : pairs) {
      const auto& values = l.data.genes[g].returnGeneExp();
      if (fast) kwRankGene(values, ranked);
      for (uint32_t m : markers) {
        const Marker2& marker = l.data.markers[m];
        sink += fast ? kwTestRanked(ranked, marker.codes())
                     : kruskalwallis(values, marker.returnGenotypes());
        ++n;
      }
    }
  }
  benchmark::DoNotOptimize(sink);
  // n counts pairs over all iterations, so the rate is pairs per second of total time.
  state.counters["pairs_per_s"] = benchmark::Counter(static_cast<double>(n),
                                                     benchmark::Counter::kIsRate);
}
void BM_PairsPlain(benchmark::State& state) { pairsBench(state, false); }
void BM_PairsFast(benchmark::State& state) { pairsBench(state, true); }
// The plain quadratic test gets one iteration and the fast kernel gets 20.
BENCHMARK(BM_PairsPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PairsFast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

}  // namespace tavix

// The data is generated before Initialize, so no benchmark times it. When simulateMappingData
// reports a write failure, main exits with 1 before running anything.
int main(int argc, char** argv) {
  using namespace tavix;
  const std::string dir = benchDir();
  if (!exists(simPaths(dir).lmar)) {
    mkdir(dir.c_str(), 0755);
    std::fprintf(stderr, "generating the benchmark data in %s ...\n", dir.c_str());
    if (!simulateMappingData(dir, SimSizes{})) {
      std::fprintf(stderr, "cannot write %s\n", dir.c_str());
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
