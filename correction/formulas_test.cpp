/*
 * Tests the Bonferroni cap and checks fdrPass against a direct min-over-ranks definition. The
 * random sorted tables hold ties, values above 1, tiny p-values and, in some rounds, more tests
 * than rows.
 */
#include "correction/formulas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace tavix {

TEST(CorrectionFormulas, Bonferroni) {
  EXPECT_EQ(bonferroniValue(0.001, 4), 0.004);
  // 0.25 * 4 and 0.5 * 4 reach or pass 1, so both are capped; 3 is no p-value but is capped the
  // same way.
  EXPECT_EQ(bonferroniValue(0.25, 4), 1);
  EXPECT_EQ(bonferroniValue(0.5, 4), 1);
  EXPECT_EQ(bonferroniValue(3, 1), 1);
}

// The Benjamini-Hochberg value of rank i (1-based) among m kept of `tests` tests:
// min over j in [i, m] of p(j) * (tests / j), capped at 1.
static double bhDefinition(const std::vector<double>& p, size_t i, double tests) {
  // Starting at 1 is the cap, since every product above 1 loses to it.
  double best = 1;
  for (size_t j = i; j <= p.size(); ++j)
    best = std::min(best, p[j - 1] * (tests / static_cast<double>(j)));
  return best;
}

TEST(CorrectionFormulas, FdrIsBenjaminiHochbergOnRandomTables) {
  std::mt19937_64 rng(20240605);
  for (int round = 0; round < 300; ++round) {
    const size_t m = 1 + rng() % 200;
    // Every third round claims up to 499 more tests than rows, as for a table holding only its
    // smallest p-values.
    const double tests = static_cast<double>(m + (round % 3 == 0 ? rng() % 500 : 0));
    std::vector<double> p(m);
    for (double& v : p) {
      switch (rng() % 4) {
        case 0:
          v = std::round(std::uniform_real_distribution<>(0, 1)(rng) * 50) / 50;
          break;  // ties
        case 1:
          v = std::uniform_real_distribution<>(0, 1.5)(rng);
          break;  // above 1 too
        default:
          v = std::pow(10.0, -std::uniform_real_distribution<>(0, 12)(rng));
      }
    }
    std::sort(p.begin(), p.end());
    std::vector<double> q(m, -1);
    fdrPass(
        m, tests, [&](size_t i) { return p[i]; }, [&](size_t i, double v) { q[i] = v; });
    for (size_t i = 1; i <= m; ++i) {
      const double want = bhDefinition(p, i, tests);
      ASSERT_EQ(q[i - 1], want) << "round " << round << " rank " << i;
      double textbook = 1;  // tests * p(j) / j in the textbook's order
      for (size_t j = i; j <= m; ++j) textbook = std::min(textbook, tests * p[j - 1] / j);
      // The textbook order multiplies before dividing and may round differently, so only a
      // relative closeness of 1e-15 is required.
      ASSERT_NEAR(q[i - 1], textbook, 1e-15 * textbook);
      ASSERT_LE(q[i - 1], 1);
      if (i > 1) {
        ASSERT_LE(q[i - 2], q[i - 1]);
        if (p[i - 2] == p[i - 1]) { ASSERT_EQ(q[i - 2], q[i - 1]); }
      }
      // With no extra tests, tests / j is at least 1 for every j, so no q-value falls below its
      // own p-value.
      if (tests == m && p[i - 1] <= 1) { ASSERT_GE(q[i - 1], p[i - 1]); }
    }
  }
}

}  // namespace tavix
