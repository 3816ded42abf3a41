// Settings of the three mapping commands; the initial values are the defaults.
#pragma once

#include <cstdint>
#include <string>

#include "chunk/chunkrun.h"
#include "util/setting.h"

namespace tavix {

struct MappingSettings {
  std::string markerFile;      // located marker table, .lmar
  std::string expressionFile;  // .exp
  std::string coordinateFile = "human.gen";
  std::string graphFile = "human.gra";  // interaction network, read by htranseqtl only
  std::string resultFile = "default.res";
  int window = 50000;                  // cis window, base pairs on both sides of a gene
  float crmin = 0.95f;                 // smallest marker call rate
  float mafmin = 0.05f;                // smallest minor-allele frequency
  float hwchi2max = 6.635f;            // largest Hardy-Weinberg chi-square
  tavix::ChunkSettings chunking;       // -chunk K -nchunks N
  int markerBlock = 0;                 // transeqtl: markers held at once, 0 all
  std::string exclude;                 // transeqtl: span left out; empty: the window
  Setting<double> pmax{1, ""};         // not given: every row is written
  Setting<long long> threads{1, "1"};  // 0: every core
  Setting<bool> pvalue{false, ""};     // the exact tail; not given: effectivePvalue decides
  std::string covariateFile;           // covariates regressed out first; none when empty
  // Per-gene permutations, ciseqtl only.
  int permutations = 0;            // at most this many per gene; 0 none
  std::string geneResultFile;      // per-gene table, .res
  Setting<uint64_t> seed{1, "1"};  // of the permutations
  int stopHits = 0;                // adaptive stop; 0 runs every permutation
};

}  // namespace tavix
