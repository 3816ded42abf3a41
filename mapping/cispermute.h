// Per-gene permutation p-values of ciseqtl: a gene's smallest cis p-value against the
// smallest p-values of the same markers after shuffling the gene's expression across
// samples (one shuffle for all its markers, so their linkage is kept).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapping/pvaluerule.h"
#include "model/gene.h"
#include "model/marker.h"
#include "stats/kwfast.h"
#include "stats/kwmatrix.h"
#include "stats/permrng.h"

struct PermutationSettings {
  long long permutations = 0;  // at most this many per gene
  uint64_t seed = 1;
  long long stopHits = 0;      // stop a gene at this many minima at or below its Pval; 0 never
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
  // The minima of the count permutations whose sorted orders are in orders_.
  void batchMinima(size_t count, const std::vector<uint32_t>& candidates,
                   const std::vector<Marker2>& markers, const PvalueRule& rule, double* out);

  KwRankedGene perm_;
  std::vector<double> sortedValues_;
  std::vector<double> minima_;
  KwMarkerBlock markerBlock_;
  KwRankBlock rankBlock_;
  KwMatrix matrix_;
  std::vector<const short*> codes_;
  std::vector<uint32_t> orders_;  // permutation b at b * n
  std::vector<const uint32_t*> orderOf_;
  std::vector<double> H_;
  std::vector<double> batch_;
};

// Smallest p-value under rule of the candidates against ranking g; failed tests are left
// out, and a permutation whose every test fails counts as 1. One ranked test per marker.
double smallestPvalue(const KwRankedGene& g, const std::vector<uint32_t>& candidates,
                      const std::vector<Marker2>& markers, const PvalueRule& rule);

// Smallest p-value under rule of tests given as statistics, computing few tails: both
// tails fall as the statistic grows from 1 on and stay at or above their value at 1
// below it (near 0 the series tail does not fall), so per degrees of freedom the largest
// statistic decides once it reaches 1, and below that every statistic is computed.
// Failed tests are left out; 1 when every test failed.
class SmallestPvalue {
 public:
  void clear();
  void add(const KwStat& s);
  double get(const PvalueRule& rule) const;

  // Statistics from which on the tails fall.
  static constexpr double kFallingFrom = 1;

 private:
  static constexpr int kMaxDf = 32;
  int maxDf_ = 0;
  double maxH_[kMaxDf];
  std::vector<double> small_[kMaxDf];  // while maxH_ is below kFallingFrom
  std::vector<KwStat> other_;          // degrees of freedom beyond kMaxDf - 1
};

// Header of the per-gene table (no line feed follows it).
constexpr const char* kGeneResultHeader =
    "Gene\tGChr\tMarkers\tBestMarker\tMChr\tPosition\tLocus\tPval\tPermutations\tEmpPval\t"
    "BetaShape1\tBetaShape2\tGenePval";

// "Per-gene results were stored in NAME\n", a note on genes whose beta fit failed, "\n".
void printGeneResultsStored(const std::string& geneResultFile, long long fitFailures);

// Appends "\n" and the row of gene g with `markers` tested markers, best the best marker.
void appendGeneRow(std::string& buf, const Gene& g, size_t markers, const Marker2& best,
                   const GenePermutation& r);
