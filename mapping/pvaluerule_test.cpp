#include "mapping/pvaluerule.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "stats/chitail.h"
#include "stats/statfun.h"
#include "util/fmtnum.h"
#include "util/pvaluefield.h"

namespace tavix {

namespace {

// What amtcorr at cutoff pmax keeps: the written text read back.
bool amtcorrKeeps(double p, double pmax) {
  std::string text;
  appendDouble(text, p);
  double written;
  return readTestPValue(text, written) && written <= pmax;
}

}  // namespace

TEST(PvalueRule, KeepsExactlyWhatTheCorrectionKeeps) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> jitter(-3e-5, 3e-5);
  for (double pmax : {1e-5, 5e-8, 0.05, 1.0, 1e-300}) {
    const PvalueRule rule(false, true, pmax);
    for (int i = 0; i < 20000; ++i) {
      const double p = pmax * (1 + jitter(rng));
      EXPECT_EQ(rule.keeps(p), amtcorrKeeps(p, pmax)) << pmax << " " << p;
    }
    // The written value decides: slightly above pmax is written as pmax.
    EXPECT_TRUE(rule.keeps(pmax * (1 + 4e-7)));
    EXPECT_FALSE(rule.keeps(-1));
    EXPECT_TRUE(rule.keeps(0));
  }
  const PvalueRule all(false, false, 0);
  EXPECT_TRUE(all.keeps(-1));
  EXPECT_TRUE(all.keeps(0.7));
}

TEST(PvalueRule, SkippedStatisticsAreNeverKept) {
  // Statistics just below each bound: their p-values, had they been computed, would not
  // be written; and the bound is tight enough to skip almost everything below it.
  for (bool exact : {false, true}) {
    for (double pmax : {1e-5, 1e-3, 0.05, 0.5, 1e-250}) {
      const PvalueRule rule(exact, true, pmax);
      for (int df = 1; df <= 4; ++df) {
        double bound = 0;
        for (double H = 0; H < 2000; H += 0.25) {
          if (!rule.provablyAbove(H, df)) break;
          bound = H;
          EXPECT_FALSE(rule.keeps(rule.pvalue({H, df, true})))
              << pmax << " df " << df << " H " << H;
        }
        EXPECT_GT(bound, 0) << pmax << " df " << df;
        const double p = exact ? chisqUpperExact(bound + 0.25, df) : chisqCDF(bound + 0.25, df);
        EXPECT_LT(p, pmax * 1.5) << "bound too loose " << pmax << " df " << df;
      }
      EXPECT_FALSE(rule.provablyAbove(0.1, 5)) << "no bound beyond four degrees of freedom";
    }
  }
  const PvalueRule one(false, true, 1.0);
  for (int df = 1; df <= 4; ++df) EXPECT_FALSE(one.provablyAbove(0, df));
  const PvalueRule none(false, false, 0);
  EXPECT_FALSE(none.provablyAbove(0.5, 1));
}

TEST(PvalueRule, PvalueOfATest) {
  const PvalueRule approx(false, false, 0), exact(true, false, 0);
  EXPECT_EQ(approx.pvalue({2.4, 1, true}), chisqCDF(2.4, 1));
  EXPECT_EQ(exact.pvalue({2.4, 1, true}), chisqUpperExact(2.4, 1));
  EXPECT_EQ(approx.pvalue({}), -1);
  EXPECT_GT(exact.pvalue({900, 2, true}), 0);
}

}  // namespace tavix
