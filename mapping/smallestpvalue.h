// The smallest p-value of a gene's tests, from ranked tests or from statistics.
#pragma once

#include <cstdint>
#include <vector>

#include "mapping/pvaluerule.h"
#include "model/marker.h"
#include "stats/kwfast.h"

namespace tavix {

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

}  // namespace tavix
