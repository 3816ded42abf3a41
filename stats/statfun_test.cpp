/*
 * Checks chisqCDF against worked values, degenerate arguments and tabulated tails from both of its
 * series branches, and checks normCDF at zero, near 1.96 and for symmetry.
 */
#include "stats/statfun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavix {

TEST(StatFun, ChisqCDFWorkedValues) {
  EXPECT_NEAR(chisqCDF(2.4, 2), std::exp(-1.2), 1e-15);
  EXPECT_NEAR(chisqCDF(2.4, 2), 0.301194, 1e-6);
  // With df = 2 the result is exp(-x/2), here exp(-25).
  EXPECT_NEAR(chisqCDF(50, 2), 1.388794e-11, 1e-16);
  // exp(-700) is still a normal double; df = 5 at 1400 takes the logarithmic branch.
  EXPECT_GT(chisqCDF(1400, 2), 0.0);  // no cut-off to 0
  EXPECT_GT(chisqCDF(1400, 5), 0.0);
  EXPECT_EQ(chisqCDF(2.4, 1), 2 * normCDF(-std::sqrt(2.4)));
  EXPECT_NEAR(chisqCDF(2.4, 1), 0.121304, 1e-6);
  EXPECT_NEAR(chisqCDF(4.571429, 2), 0.101701, 1e-6);
}

TEST(StatFun, ChisqCDFDegenerateArguments) {
  for (double df : {0.5, 1.0, 3.0, 10.0}) {
    EXPECT_EQ(chisqCDF(0, df), 1.0);
    EXPECT_EQ(chisqCDF(-3, df), 1.0);
  }
  EXPECT_EQ(chisqCDF(5, 0.99), 1.0);
  EXPECT_EQ(chisqCDF(5, -1), 1.0);
}

TEST(StatFun, ChisqCDFBothSeriesAgreeWithKnownTails) {
  // Upper tails of the chi-square distribution (df, x, P); the a > 20 branch from x > 40.
  struct Case {
    double df, x, p;
  };
  const Case cases[] = {{3, 7.814728, 0.05},  {4, 9.487729, 0.05}, {5, 15.08627, 0.01},
                        {10, 23.20925, 0.01}, {3, 45, 9.2e-10},    {4, 45, 4.0e-9}};
  for (const auto& c : cases)
    EXPECT_NEAR(chisqCDF(c.x, c.df) / c.p, 1.0, 0.03) << c.df << " " << c.x;
}

TEST(StatFun, NormCDF) {
  EXPECT_EQ(normCDF(0), 0.5);
  EXPECT_NEAR(normCDF(1.96), 0.974990, 1e-6);
  for (double x : {0.1, 0.5, 1.0, 2.5, 4.0, 9.0}) {
    EXPECT_NEAR(normCDF(-x), 1 - normCDF(x), 1e-15) << x;
  }
}

}  // namespace tavix
