// ciseqtl -permute 1000 on a simulated set of 200 samples, 20,000 markers on 10
// chromosomes and 2,000 genes (window 50,000: about 100 tested markers per gene). The
// data is generated once, outside any timing, into TAVIX_BENCH_DIR (default
// /tmp/tavix_perm_bench) and reused when present.
//
//   BM_PermuteGenes/S   the analysis loop with 1,000 permutations per gene, adaptive stop
//                       S (0 = off), data loaded beforehand, over every STEP-th gene
//                       (TAVIX_PERM_STEP, default 10); counter genes_per_s
//   BM_PermuteEngine    the whole command with the adaptive stop at its default
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/benchutil.h"
#include "bench/simdata.h"
#include "mapping/ciseqtl.h"
#include "mapping/ciskernel.h"
#include "mapping/markerindex.h"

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

struct Loaded {
  MappingData data;  // every geneStep()-th gene
  std::vector<char> passes;
  StartMarkerIndex* index = nullptr;
};

Loaded& loaded() {
  static Loaded* l = [] {
    auto* x = new Loaded;
    const SimPaths p = simPaths(benchDir());
    Quiet q;
    MappingData all;
    loadMappingData(p.lmar, p.exp, p.gen, all);
    x->data.markers = std::move(all.markers);
    for (size_t g = 0; g < all.genes.size(); g += geneStep()) x->data.genes.push_back(all.genes[g]);
    x->passes = filterMarkers(x->data.markers, kCrmin, kMafmin, kHwchi2max);
    x->index = new StartMarkerIndex(x->data.markers);
    return x;
  }();
  return *l;
}

void BM_PermuteGenes(benchmark::State& state) {
  Loaded& l = loaded();
  const std::string res = benchDir() + "/perm.res", genes = benchDir() + "/perm_genes.res";
  long long permutations = 0;
  for (auto _ : state) {
    OutFile out, geneOut;
    out.open(res);
    geneOut.open(genes);
    CisPermutationRun run;
    run.settings = {kPermutations, 1, state.range(0)};
    run.geneOut = &geneOut;
    Quiet q;
    cisAnalyze(l.data, *l.index, l.passes, kWindow, out, nullptr, &run);
    out.close();
    geneOut.close();
  }
  // Permutations actually run, from the table just written (column 9).
  if (std::FILE* f = std::fopen(genes.c_str(), "rb")) {
    char line[4096];
    std::fgets(line, sizeof line, f);
    while (std::fgets(line, sizeof line, f)) {
      const char* field = line;
      for (int k = 0; k < 8 && field; ++k) {
        field = std::strchr(field, '\t');
        if (field) ++field;
      }
      if (field) permutations += std::atoll(field);
    }
    std::fclose(f);
  }
  const double n = static_cast<double>(l.data.genes.size());
  state.counters["genes"] = n;
  state.counters["perms_per_gene"] = static_cast<double>(permutations) / n;
  state.counters["genes_per_s"] =
      benchmark::Counter(n * state.iterations(), benchmark::Counter::kIsRate);
  std::remove(res.c_str());
  std::remove(genes.c_str());
}
BENCHMARK(BM_PermuteGenes)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PermuteEngine(benchmark::State& state) {
  const SimPaths p = simPaths(benchDir());
  MappingSettings s;
  s.markerFile = p.lmar;
  s.expressionFile = p.exp;
  s.coordinateFile = p.gen;
  s.resultFile = benchDir() + "/engine.res";
  s.geneResultFile = benchDir() + "/engine_genes.res";
  s.permutations = kPermutations;
  for (auto _ : state) {
    Quiet q;
    ciseqtlProcess(s);
  }
  state.counters["genes_per_s"] =
      benchmark::Counter(static_cast<double>(sizes().genes) * state.iterations(),
                         benchmark::Counter::kIsRate);
  std::remove(s.resultFile.c_str());
  std::remove(s.geneResultFile.c_str());
}
BENCHMARK(BM_PermuteEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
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
