#include "stats/chitail.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavix {

namespace {

// Closed forms of the chi-square upper tail at 1, 2 and 3 degrees of freedom.
double closedForm(double x, int df) {
  const double pi = 3.14159265358979323846;
  switch (df) {
    case 1:
      return std::erfc(std::sqrt(x / 2));
    case 2:
      return std::exp(-x / 2);
    default:
      return std::erfc(std::sqrt(x / 2)) + std::sqrt(2 * x / pi) * std::exp(-x / 2);
  }
}

}  // namespace

TEST(ChiTail, TabulatedCriticalValues) {
  struct Case {
    double x, df, p;
  };
  // Critical values of the chi-square tables (5 %, 1 %, 0.1 %).
  const Case cases[] = {{3.841458820694124, 1, 0.05}, {6.634896601021214, 1, 0.01},
                        {5.991464547107979, 2, 0.05}, {13.81551055796427, 2, 0.001},
                        {7.814727903251178, 3, 0.05}, {11.34486673014437, 3, 0.01},
                        {9.487729036781154, 4, 0.05}, {23.20925117655751, 10, 0.01}};
  // Tables give about eight digits; the closed forms below check the rest.
  for (const Case& c : cases) EXPECT_NEAR(chisqUpperExact(c.x, c.df) / c.p, 1, 1e-7) << c.x;
}

TEST(ChiTail, GammaAgreesWithClosedFormsDownTo1e300) {
  // The general routine is checked at a = 1/2, 1, 3/2 against erfc and exp, from the
  // bulk to tails near the smallest normal doubles.
  for (int df = 1; df <= 3; ++df) {
    for (double x = 0.01; x < 1400; x *= 1.07) {
      const double want = closedForm(x, df);
      if (want < 1e-300) break;
      EXPECT_NEAR(gammaUpperRegularized(df / 2.0, x / 2) / want, 1, 1e-11) << df << " " << x;
      EXPECT_NEAR(chisqUpperExact(x, df) / want, 1, 1e-11) << df << " " << x;
    }
  }
  // The last decades before underflow are still resolved, not flushed to 0.
  EXPECT_NEAR(chisqUpperExact(1370, 1) / closedForm(1370, 1), 1, 1e-11);
  EXPECT_NEAR(chisqUpperExact(1380, 3) / closedForm(1380, 3), 1, 1e-11);
  EXPECT_GT(chisqUpperExact(1370, 1), 0);
  EXPECT_LT(chisqUpperExact(1370, 1), 1e-298);
}

TEST(ChiTail, DegenerateArguments) {
  EXPECT_EQ(chisqUpperExact(0, 3), 1.0);
  EXPECT_EQ(chisqUpperExact(-2, 1), 1.0);
  EXPECT_EQ(chisqUpperExact(5, 0.5), 1.0);
  EXPECT_EQ(chisqUpperExact(INFINITY, 3), 0.0);
  EXPECT_TRUE(std::isnan(chisqUpperExact(NAN, 3)));
  // Monotone across the switch between the series and the continued fraction.
  double last = 1;
  for (double x = 0.001; x < 200; x += 0.013) {
    const double p = chisqUpperExact(x, 4);
    EXPECT_LE(p, last) << x;
    last = p;
  }
}

}  // namespace tavix
