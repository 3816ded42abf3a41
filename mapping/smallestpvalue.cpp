/*
 * Computes a gene's smallest p-value, either by testing each candidate marker directly or by
 * keeping, per degrees of freedom, only the statistics whose tails could be smallest.
 */
#include "mapping/smallestpvalue.h"

#include <algorithm>

namespace tavix {

void SmallestPvalue::clear() {
  // Only the first maxDf_ lists can have been filled since the last clear.
  for (int df = 0; df < maxDf_; ++df) small_[df].clear();
  maxDf_ = 0;
  other_.clear();
}

void SmallestPvalue::add(const KwStat& s) {
  if (!s.ok) return;
  if (s.df < 1 || s.df >= kMaxDf) {
    other_.push_back(s);
    return;
  }
  while (maxDf_ <= s.df) maxH_[maxDf_++] = -1;
  double& top = maxH_[s.df];
  // Below kFallingFrom every statistic is kept; once one reaches it, the list is dropped for good.
  // For example, 0.3 and 0.5 are kept, then 2.0 clears them, and a later 0.7 is ignored.
  if (top < kFallingFrom) {
    if (s.H < kFallingFrom) {
      small_[s.df].push_back(s.H);
    } else {
      small_[s.df].clear();
    }
  }
  if (s.H > top) top = s.H;
}

double SmallestPvalue::get(const PvalueRule& rule) const {
  double best = 2;
  for (int df = 1; df < maxDf_; ++df) {
    if (maxH_[df] < 0) continue;
    if (maxH_[df] >= kFallingFrom) {
      best = std::min(best, rule.pvalue(KwStat{maxH_[df], df, true}));
    } else {
      for (double H : small_[df]) best = std::min(best, rule.pvalue(KwStat{H, df, true}));
    }
  }
  for (const KwStat& s : other_) best = std::min(best, rule.pvalue(s));
  return best > 1 ? 1 : best;
}

double smallestPvalue(const KwRankedGene& g, const std::vector<uint32_t>& candidates,
                      const std::vector<Marker2>& markers, const PvalueRule& rule) {
  double best = 2;
  for (uint32_t i : candidates) {
    const double p = rule.pvalue(kwStatRanked(g, markers[i].codes()));
    if (p >= 0 && p < best) best = p;
  }
  return best > 1 ? 1 : best;
}

}  // namespace tavix
