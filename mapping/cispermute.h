// Per-gene permutation p-values of ciseqtl: a gene's smallest cis p-value against the
// smallest p-values of the same markers after shuffling the gene's expression across
// samples (one shuffle for all its markers, so their linkage is kept).
#pragma once

#include <cstdint>
#include <vector>

#include "mapping/pvaluerule.h"
#include "mapping/smallestpvalue.h"
#include "model/marker.h"
#include "stats/kwfast.h"
#include "stats/kwmatrix.h"
#include "stats/permrng.h"

namespace tavix {

struct PermutationSettings {
  long long permutations = 0;  // at most this many per gene
  uint64_t seed = 1;
  long long stopHits = 0;  // stop a gene at this many minima at or below its Pval; 0 never
};

// Least number of permutation minima for a beta fit; fewer keep the empirical p-value.
constexpr long long kMinPermutationsForBeta = 100;

struct GenePermutation {
  size_t best = 0;             // position in the candidate list of the smallest p-value
  double pval = -1;            // smallest nominal p-value; -1 when every test failed
  long long permutations = 0;  // done
  long long hits = 0;          // permutation minima at or below pval
  double empirical = -1;       // (1 + hits) / (1 + permutations)
  double gene = -1;            // beta-fit p-value, or the empirical one
  bool fitFailed = false;      // a fit was due but did not converge
  bool fitted = false;         // gene comes from the beta fit of shapes a and b
  double shapeA = 0, shapeB = 0;
};

// Reuses its buffers from gene to gene; one per thread.
class GenePermuter {
 public:
  // ranked: the gene's ranking; nominal: the p-value of each candidate marker under rule,
  // in order; geneIndex: the gene's 0-based position in the expression table (its random
  // stream). plain runs every test through the ranked kernel instead of the matrix path
  // (the reference of the tests).
  GenePermutation run(const KwRankedGene& ranked, const std::vector<uint32_t>& candidates,
                      const std::vector<double>& nominal, const std::vector<Marker2>& markers,
                      uint64_t geneIndex, const PermutationSettings& settings,
                      const PvalueRule& rule = PvalueRule{}, bool plain = false);

  // The permutation minima of the last run, in order.
  const std::vector<double>& minima() const { return minima_; }

 private:
  // Shuffles the gene's sorted order once more (or its values, when they cannot be
  // sorted): the permuted ranking is valid for every marker.
  void shuffle(Xoshiro256ss& rng);
  // perm_.values to match perm_.order, for tests the matrix path leaves to the kernel.
  void syncValues();
  // The minima of the count permutations whose sorted orders are in rankBlock_.
  void batchMinima(size_t count, const std::vector<uint32_t>& candidates,
                   const std::vector<Marker2>& markers, const PvalueRule& rule, double* out);

  KwRankedGene perm_;
  std::vector<double> sortedValues_;
  std::vector<double> minima_;
  KwMarkerBlock markerBlock_;
  KwRankBlock rankBlock_;
  KwMatrix matrix_;
  std::vector<short> unpacked_;  // the candidates' whole codes, codes_ points into it
  std::vector<const short*> codes_;
  std::vector<double> H_;
  std::vector<int> degrees_;  // per candidate marker
  std::vector<double> batch_;
};

}  // namespace tavix
