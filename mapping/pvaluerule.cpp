#include "mapping/pvaluerule.h"

#include <cmath>
#include <limits>

#include "stats/chitail.h"
#include "stats/statfun.h"
#include "util/fmtnum.h"
#include "util/pvaluefield.h"

namespace tavix {

namespace {

// Six significant digits move a written value by less than 5e-6 of itself: p-values
// further than this from pmax are decided without writing them.
constexpr double kWrittenMargin = 1e-5;
// Statistics are only skipped when their p-value exceeds pmax by this much more.
constexpr double kSkipMargin = 1e-4;

}  // namespace

PvalueRule::PvalueRule(bool exact, bool thresholded, double pmax)
    : exact_(exact), thresholded_(thresholded), pmax_(pmax) {
  const double target = pmax * (1 + kSkipMargin);
  for (int df = 0; df <= kBoundedDf; ++df) {
    skipBelow_[df] = -std::numeric_limits<double>::infinity();
    if (!thresholded || df == 0 || !(target < 1)) continue;
    // Largest lo found with tail(lo) >= target; the tail falls as H grows, so every
    // smaller statistic has a p-value above target as well.
    double lo = 0, hi = 1;
    while (tail(hi, df) >= target) hi *= 2;
    for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
      const double mid = (lo + hi) / 2;
      (tail(mid, df) >= target ? lo : hi) = mid;
    }
    skipBelow_[df] = lo;
  }
}

double PvalueRule::tail(double H, int df) const {
  return exact_ ? chisqUpperExact(H, df) : chisqCDF(H, df);
}

double PvalueRule::pvalue(const KwStat& s) const { return s.ok ? tail(s.H, s.df) : -1; }

bool PvalueRule::keeps(double p) const {
  if (!thresholded_) return true;
  if (!(p >= 0)) return false;
  if (p <= pmax_ * (1 - kWrittenMargin)) return true;
  if (p >= pmax_ * (1 + kWrittenMargin)) return false;
  char text[kDoubleTextMax];
  const char* end = formatDouble(p, text);
  double written;
  return readTestPValue(std::string_view(text, static_cast<size_t>(end - text)), written) &&
         written <= pmax_;
}

}  // namespace tavix
