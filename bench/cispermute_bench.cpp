// ciseqtl -permute 1000 on a simulated set of 200 samples, 20,000 markers on 10
// chromosomes and 2,000 genes (window 50,000: about 100 tested markers per gene). The
// data is generated once, outside any timing, into TAVIX_BENCH_DIR (default
// /tmp/tavix_perm_bench) and reused when present.
//
//   BM_PermuteGenes/S/T the whole command with 1,000 permutations per gene, adaptive
//                       stop S (0 = off) and T threads on every STEP-th gene
//                       (TAVIX_PERM_STEP, default 10); genes_per_s per second of wall
//                       time (the workers' CPU time is not the caller's): run it on a
//                       quiet machine
//   BM_PermuteEngine/T  the whole command on all genes with the adaptive stop at its
//                       default and T threads, per second of wall time
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/benchutil.h"
#include "mapping/ciseqtl.h"
#include "mapping/mapsettings.h"
#include "tests/support/simdata.h"

namespace tavix {

namespace {

using benchutil::exists;
using benchutil::Quiet;

constexpr int kWindow = 50000;
constexpr int kPermutations = 1000;
constexpr float kCrmin = 0.95f, kMafmin = 0.05f, kHwchi2max = 6.635f;

std::string benchDir() {
  const char* d = std::getenv("TAVIX_BENCH_DIR");
  return d && *d ? d : "/tmp/tavix_perm_bench";
}

size_t geneStep() {
  const char* s = std::getenv("TAVIX_PERM_STEP");
  const long v = s ? std::atol(s) : 10;
  return v > 0 ? static_cast<size_t>(v) : 10;
}

SimSizes sizes() {
  SimSizes s;
  s.samples = 200;
  s.markers = 20000;
  s.genes = 2000;
  s.chromosomes = 10;
  return s;
}

// The expression table cut to every geneStep()-th gene, written once.
std::string subsetExpression() {
  static const std::string path = [] {
    const std::string out = benchDir() + "/subset.exp";
    std::ifstream in(simPaths(benchDir()).exp, std::ios::binary);
    std::ofstream sub(out, std::ios::binary);
    std::string line;
    for (size_t k = 0; std::getline(in, line); ++k)
      if (k == 0 || (k - 1) % geneStep() == 0) sub << (k ? "\n" : "") << line;
    return out;
  }();
  return path;
}

MappingSettings permuteSettings(const std::string& expression, long long stopHits,
                                long long threads) {
  const SimPaths p = simPaths(benchDir());
  MappingSettings s;
  s.markerFile = p.lmar;
  s.expressionFile = expression;
  s.coordinateFile = p.gen;
  s.resultFile = benchDir() + "/perm.res";
  s.geneResultFile = benchDir() + "/perm_genes.res";
  s.permutations = kPermutations;
  s.stopHits = static_cast<int>(stopHits);
  s.threads = {threads, std::to_string(threads)};
  return s;
}

// Permutations run per gene, from the per-gene table (column 9).
double permutationsPerGene(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::getline(in, line);
  double total = 0, genes = 0;
  while (std::getline(in, line)) {
    size_t at = 0;
    for (int k = 0; k < 8 && at != std::string::npos; ++k) at = line.find('\t', at) + 1;
    total += std::atof(line.c_str() + at);
    ++genes;
  }
  return genes > 0 ? total / genes : 0;
}

void BM_PermuteGenes(benchmark::State& state) {
  const MappingSettings s = permuteSettings(subsetExpression(), state.range(0), state.range(1));
  for (auto _ : state) {
    Quiet q;
    ciseqtlProcess(s);
  }
  const double genes = static_cast<double>((sizes().genes + geneStep() - 1) / geneStep());
  state.counters["genes"] = genes;
  state.counters["perms_per_gene"] = permutationsPerGene(s.geneResultFile);
  state.counters["genes_per_s"] = benchmark::Counter(genes * state.iterations(),
                                                     benchmark::Counter::kIsRate);
  std::remove(s.resultFile.c_str());
  std::remove(s.geneResultFile.c_str());
}
BENCHMARK(BM_PermuteGenes)
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({10, 1})
    ->Args({10, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_PermuteEngine(benchmark::State& state) {
  const SimPaths p = simPaths(benchDir());
  MappingSettings s;
  s.markerFile = p.lmar;
  s.expressionFile = p.exp;
  s.coordinateFile = p.gen;
  s.resultFile = benchDir() + "/engine.res";
  s.geneResultFile = benchDir() + "/engine_genes.res";
  s.permutations = kPermutations;
  s.threads = {state.range(0), std::to_string(state.range(0))};
  for (auto _ : state) {
    Quiet q;
    ciseqtlProcess(s);
  }
  state.counters["genes_per_s"] = benchmark::Counter(
      static_cast<double>(sizes().genes) * state.iterations(), benchmark::Counter::kIsRate);
  std::remove(s.resultFile.c_str());
  std::remove(s.geneResultFile.c_str());
}
BENCHMARK(BM_PermuteEngine)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

}  // namespace tavix

int main(int argc, char** argv) {
  using namespace tavix;
  const std::string dir = benchDir();
  if (!exists(simPaths(dir).lmar)) {
    mkdir(dir.c_str(), 0755);
    std::fprintf(stderr, "generating the benchmark data in %s ...\n", dir.c_str());
    if (!simulateMappingData(dir, sizes())) {
      std::fprintf(stderr, "cannot write %s\n", dir.c_str());
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
