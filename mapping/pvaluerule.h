// How the mapping commands turn a test into the p-value they write, and which rows they
// write under an output threshold.
#pragma once

#include <limits>

#include "stats/kwfun.h"

namespace tavix {

class PvalueRule {
 public:
  // The series tail, every row written.
  PvalueRule() : PvalueRule(false, false, 1) {}
  // exact: the accurate chi-square tail instead of the series; thresholded: write only
  // rows whose p-value, as written, is at most pmax.
  PvalueRule(bool exact, bool thresholded, double pmax);

  // The p-value written for a test; -1 for a failed test.
  double pvalue(const KwStat& s) const;

  // True when a statistic H with df degrees of freedom has a p-value that, written,
  // exceeds pmax for certain: such a row is dropped without computing its p-value.
  bool provablyAbove(double H, int df) const {
    return df >= 1 && df <= kBoundedDf && H < skipBelow_[df];
  }
  // The bound behind provablyAbove: -infinity where nothing is skipped.
  double skipBelow(int df) const {
    return df >= 1 && df <= kBoundedDf ? skipBelow_[df] : -std::numeric_limits<double>::infinity();
  }

  // Whether the row of p-value p is written: always without a threshold; with one, when
  // the text written for p reads back as a test p-value at most pmax.
  bool keeps(double p) const;

  bool thresholded() const { return thresholded_; }

 private:
  // Degrees of freedom with a precomputed bound (markers with up to five classes).
  static constexpr int kBoundedDf = 4;
  double tail(double H, int df) const;

  bool exact_, thresholded_;
  double pmax_;
  double skipBelow_[kBoundedDf + 1];
};

// What the mapping loops take besides their data.
struct ScanOptions {
  PvalueRule rule;
  int threads = 1;  // workers; 1 runs everything on the calling thread
};

}  // namespace tavix
