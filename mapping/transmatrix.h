// The trans analysis on the exact matrix path: blocks of genes against blocks of passing
// markers through one product each (stats/kwmatrix.h), pairs the path leaves aside tested
// by the ranked kernel; rows byte-identical to the linear path (transloop.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mapping/generows.h"
#include "mapping/mapcommon.h"
#include "mapping/markerindex.h"
#include "mapping/pvaluerule.h"
#include "mapping/transloop.h"
#include "stats/kwmatrix.h"

namespace tavix {

// The passing markers prepared once, in blocks, for every block of genes.
class TransMatrixPlan {
 public:
  // Prepares the marker blocks on `threads` threads; the arguments must outlive the plan.
  TransMatrixPlan(const MappingData& data, const StartMarkerIndex& chrs,
                  const PassingMarkers& passing, int window, const PvalueRule& rule, int threads);

  // Genes per block: many under a threshold, fewer when every row is held in memory.
  size_t blockGenes() const { return blockGenes_; }

  // Tests genes [from, to) (at most blockGenes()) like transGeneRows gene by gene.
  void testGenes(size_t from, size_t to, GeneBlockRows& rows) const;

 private:
  const MappingData& data_;
  const StartMarkerIndex& chrs_;
  const PassingMarkers& passing_;
  int window_;
  const PvalueRule& rule_;
  size_t n_ = 0, blockGenes_ = 1;
  std::vector<KwMarkerBlock> blocks_;
  // What a block's markers span: a gene whose window lies outside has no cis pair there.
  struct BlockSpan {
    int chrLo, chrHi;
    long long positionLo, positionHi;
  };
  std::vector<BlockSpan> spans_;
  // Per passing marker: the rule's skipBelow for its degrees of freedom; -infinity (nothing
  // below it) off the matrix path or without degrees of freedom.
  std::vector<double> line_;
};

// The whole analysis on opt.threads threads: writes the rows opt.rule keeps to out,
// advancing bar (when given) once per gene; returns the counts.
MapCounts transAnalyzeMatrix(const MappingData& data, const StartMarkerIndex& chrs,
                             const PassingMarkers& passing, int window, const ScanOptions& opt,
                             OutFile& out, ProgressBar* bar);

}  // namespace tavix
