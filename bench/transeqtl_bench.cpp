// transeqtl and htranseqtl on a simulated set (500 samples, 50,000 markers, 2,000 genes,
// window 50,000: about 90 million trans pairs; TAVIX_TRANS_GENES and TAVIX_TRANS_MARKERS
// change the sizes). The data is generated once, before any timing, into
// TAVIX_TRANS_BENCH_DIR (default /tmp/tavix_trans_bench_GENESxMARKERS) and reused when
// present; the network gives each gene about three random partners.
//
//   BM_TransEngine      the whole command: loading, analysis, writing (wall time)
//   BM_TransAnalysis    the analysis loop alone, data loaded beforehand
//   BM_TransTestsOnly   the same pairs tested without writing rows; with BM_TransAnalysis
//                       it gives the share of time spent writing rows
//   BM_HTransEngine     the whole htranseqtl command on the same data and the network
//   BM_TransMatrix      the matrix path of transeqtl -pmax 1e-5, one thread, data loaded
//                       beforehand ("tests": pairs tested)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench/benchutil.h"
#include "mapping/cisloop.h"
#include "mapping/htranseqtl.h"
#include "mapping/mapcommon.h"
#include "mapping/markerindex.h"
#include "mapping/transeqtl.h"
#include "mapping/transloop.h"
#include "mapping/transmatrix.h"
#include "stats/kwfast.h"
#include "tests/support/simdata.h"

namespace tavix {

namespace {

using benchutil::countRows;
using benchutil::exists;
using benchutil::Quiet;

constexpr int kWindow = 50000;
constexpr float kCrmin = 0.95f, kMafmin = 0.05f, kHwchi2max = 6.635f;

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

SimSizes sizes() {
  SimSizes s;
  s.samples = 500;
  s.markers = envInt("TAVIX_TRANS_MARKERS", 50000);
  s.genes = envInt("TAVIX_TRANS_GENES", 2000);
  s.chromosomes = 10;
  s.seed = 11;
  return s;
}

std::string benchDir() {
  const char* d = std::getenv("TAVIX_TRANS_BENCH_DIR");
  if (d && *d) return d;
  return "/tmp/tavix_trans_bench_" + std::to_string(sizes().genes) + "x" +
         std::to_string(sizes().markers);
}

std::string networkPath() { return benchDir() + "/sim.gra"; }

// About three partners per gene, drawn with the simulator's generator.
bool writeNetwork(const std::string& path, const SimSizes& s) {
  simdetail::Rng rng(s.seed + 1);
  simdetail::Writer out(path);
  if (!out.ok()) return false;
  out.buf() += "Gene1\tGene2";
  char line[64];
  for (int e = 0; e < s.genes * 3 / 2; ++e) {
    std::snprintf(line, sizeof line, "\nENSG%08d\tENSG%08d", rng.below(s.genes) + 1,
                  rng.below(s.genes) + 1);
    out.buf() += line;
    out.flushIfFull();
  }
  return out.close();
}

void rateCounters(benchmark::State& state, double tests) {
  state.counters["tests"] = tests;
  state.counters["tests_per_s"] = benchmark::Counter(
      tests * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

struct Loaded {
  MappingData data;
  StartMarkerIndex* chrs = nullptr;
  PassingMarkers passing;
};

Loaded& loaded() {
  static Loaded* l = [] {
    auto* x = new Loaded;
    const SimPaths p = simPaths(benchDir());
    Quiet q;
    loadMappingData(p.lmar, p.exp, p.gen, x->data);
    x->chrs = new StartMarkerIndex(x->data.markers);
    x->passing = passingMarkers(x->data.markers, *x->chrs,
                                filterMarkers(x->data.markers, kCrmin, kMafmin, kHwchi2max));
    return x;
  }();
  return *l;
}

void BM_TransEngine(benchmark::State& state) {
  const SimPaths p = simPaths(benchDir());
  const std::string res = benchDir() + "/engine.res";
  for (auto _ : state) {
    Quiet q;
    transeqtlProcess(p.lmar, p.exp, p.gen, res, kWindow, kCrmin, kMafmin, kHwchi2max);
  }
  rateCounters(state, static_cast<double>(countRows(res)));
  std::remove(res.c_str());
}
BENCHMARK(BM_TransEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_TransAnalysis(benchmark::State& state) {
  Loaded& l = loaded();
  const std::string res = benchDir() + "/analysis.res";
  long long rows = 0;
  for (auto _ : state) {
    OutFile out;
    out.open(res);
    Quiet q;
    rows = transAnalyze(l.data, *l.chrs, l.passing, kWindow, out, nullptr);
    out.close();
  }
  rateCounters(state, static_cast<double>(rows));
  std::remove(res.c_str());
}
BENCHMARK(BM_TransAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_TransTestsOnly(benchmark::State& state) {
  Loaded& l = loaded();
  long long tests = 0;
  double sink = 0;
  std::vector<uint32_t> candidates;
  KwRankedGene ranked;
  for (auto _ : state) {
    Quiet q;
    tests = 0;
    for (const Gene& g : l.data.genes) {
      transCandidates(g, l.passing, *l.chrs, kWindow, candidates);
      if (candidates.empty()) continue;
      kwRankGene(g.returnGeneExp(), ranked);
      for (uint32_t m : candidates) sink += kwTestRanked(ranked, l.data.markers[m].codes());
      tests += static_cast<long long>(candidates.size());
    }
  }
  benchmark::DoNotOptimize(sink);
  rateCounters(state, static_cast<double>(tests));
}
BENCHMARK(BM_TransTestsOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_HTransEngine(benchmark::State& state) {
  const SimPaths p = simPaths(benchDir());
  const std::string res = benchDir() + "/hengine.res";
  for (auto _ : state) {
    Quiet q;
    transeqtlProcessH(p.lmar, p.exp, p.gen, res, kWindow, kCrmin, kMafmin, kHwchi2max,
                      networkPath());
  }
  state.counters["rows"] = static_cast<double>(countRows(res));
  std::remove(res.c_str());
}
BENCHMARK(BM_HTransEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TransMatrix(benchmark::State& state) {
  Loaded& l = loaded();
  const std::string res = benchDir() + "/matrix.res";
  ScanOptions opt;
  opt.rule = PvalueRule(false, true, 1e-5);
  MapCounts counts;
  for (auto _ : state) {
    OutFile out;
    out.open(res);
    Quiet q;
    counts = transAnalyzeMatrix(l.data, *l.chrs, l.passing, kWindow, opt, out, nullptr);
    out.close();
  }
  rateCounters(state, static_cast<double>(counts.tests));
  state.counters["rows"] = static_cast<double>(counts.rows);
  std::remove(res.c_str());
}
BENCHMARK(BM_TransMatrix)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace tavix

int main(int argc, char** argv) {
  using namespace tavix;
  const std::string dir = benchDir();
  if (!exists(simPaths(dir).lmar) || !exists(networkPath())) {
    mkdir(dir.c_str(), 0755);
    std::fprintf(stderr, "generating the benchmark data in %s ...\n", dir.c_str());
    if (!simulateMappingData(dir, sizes()) || !writeNetwork(networkPath(), sizes())) {
      std::fprintf(stderr, "cannot write %s\n", dir.c_str());
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
