/*
 * Tests quickSelectMedian against a full-sort reference: on random inputs with many ties and
 * infinities, on small and out-of-range counts, and through the exp(-median(-ln p)) form that
 * ldcorr uses for representative p-values.
 */
#include "ld/ldcorr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace tavix {

namespace {

// The reference: full sort.
double sortedMedian(std::vector<double> v, int n, bool lowerOnly) {
  std::sort(v.begin(), v.begin() + n);
  const int m = (n - 1) / 2;
  // The same rule as quickSelectMedian: the lower middle for odd n, n < 2 or lowerOnly, otherwise
  // the mean of both middles.
  if (n < 2 || lowerOnly || n % 2 == 1) return v[m];
  return (v[m] + v[m + 1]) * 0.5;
}

double representative(const std::vector<double>& pvals) {
  std::vector<double> v;
  for (double p : pvals) v.push_back(-std::log(p));
  // Mirrors representativePvalue's arithmetic without its filter on p >= 0.
  return std::exp(-quickSelectMedian(v, static_cast<int>(v.size()), false));
}

}  // namespace

TEST(QuickSelectMedian, MatchesSortOnRandomInputs) {
  std::mt19937 rng(20240611);
  const double inf = std::numeric_limits<double>::infinity();
  for (int round = 0; round < 3000; ++round) {
    const int size = 1 + static_cast<int>(rng() % 40);
    std::vector<double> v(size);
    // Values come from at most six integers, -2 to 3, so ties are frequent and put the partition
    // scans under stress.
    const int kinds = 1 + static_cast<int>(rng() % 6);  // few kinds: many ties
    for (double& x : v) {
      const int r = static_cast<int>(rng() % 20);
      x = r == 0 ? inf : r == 1 ? -inf : static_cast<double>(rng() % kinds) - 2;
      // Every third round overwrites them all with finite fractions, rng() · 2^-20, so there are
      // no infinities and few ties.
      if (round % 3 == 0) x = std::ldexp(static_cast<double>(rng()), -20);
    }
    const int n = 1 + static_cast<int>(rng() % size);
    for (bool lower : {false, true}) {
      const double got = quickSelectMedian(v, n, lower);
      const double want = sortedMedian(v, n, lower);
      // With inf and -inf as the two middle values, their mean is NaN, and NaN never equals
      // itself, so only NaN-ness is compared.
      if (std::isnan(want)) EXPECT_TRUE(std::isnan(got));  // inf and -inf in the middle
      else EXPECT_EQ(got, want) << "round " << round;
    }
  }
}

TEST(QuickSelectMedian, SmallAndDegenerateCounts) {
  EXPECT_EQ(quickSelectMedian(std::vector<double>{4.0}, 1, false), 4.0);
  EXPECT_EQ(quickSelectMedian(std::vector<double>{5.0, 1.0}, 2, false), 3.0);
  EXPECT_EQ(quickSelectMedian(std::vector<double>{5.0, 1.0}, 2, true), 1.0);
  EXPECT_EQ(quickSelectMedian(std::vector<double>{5.0, 1.0, 9.0}, 1, false), 5.0);
  // Counts outside the container read nothing out of bounds.
  EXPECT_EQ(quickSelectMedian(std::vector<double>{}, 3, false), 0.0);
  // A count of 5 on two values is cut to 2: the median of 2 and 4 is 3.
  EXPECT_EQ(quickSelectMedian(std::vector<double>{2.0, 4.0}, 5, false), 3.0);
  EXPECT_EQ(quickSelectMedian(std::vector<double>{2.0}, 0, false), 0.0);
  // Works on int as well; n = 3 is odd, so no mean is taken.
  EXPECT_EQ(quickSelectMedian(std::vector<int>{3, 1, 2}, 3, false), 2);
}

TEST(QuickSelectMedian, WorkedRepresentativePvalues) {
  EXPECT_NEAR(representative({0.01, 0.04}), 0.02, 1e-15);
  EXPECT_NEAR(representative({0.5, 0.01, 0.02}), 0.02, 1e-15);
  // With four values, the middles are -ln 0.01 and -ln 0.001, and their mean gives back the
  // geometric mean sqrt(0.01 · 0.001).
  EXPECT_NEAR(representative({0.1, 0.01, 0.001, 0.0001}), std::sqrt(0.01 * 0.001), 1e-17);
  // Two of the three values are -ln 0 = inf, so the median is inf and exp(-inf) = 0.
  EXPECT_EQ(representative({0.0, 0.0, 0.3}), 0.0);  // median -ln 0 = inf
}

}  // namespace tavix
