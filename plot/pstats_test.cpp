#include "plot/pstats.h"
#include "stats/specfun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "plot/qqplot.h"

namespace tavix {

TEST(PStats, NormalQuantileKnownValues) {
  const struct {
    double p, z;
  } cases[] = {{0.5, 0},
               {0.975, 1.959963984540054},
               {0.025, -1.959963984540054},
               {1e-10, -6.361340902404056},
               {0.999, 3.090232306167814},
               {0.02425, -1.972961051311885}};
  for (const auto& c : cases) EXPECT_NEAR(normalQuantile(c.p), c.z, 1e-12) << c.p;
  // Round trip through the exact tail keeps the relative accuracy far out.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<> exponent(-300, -0.302);
  for (int i = 0; i < 2000; ++i) {
    const double p = std::pow(10, exponent(rng));
    const double back = 0.5 * std::erfc(-normalQuantile(p) / std::sqrt(2.0));
    EXPECT_NEAR(back / p, 1, 1e-9) << p;
  }
}

TEST(PStats, ChiSquareOfP) {
  EXPECT_NEAR(chisq1FromP(0.05), 3.841458820694124, 1e-9);
  EXPECT_NEAR(chisq1FromP(0.01), 6.634896601021214, 1e-9);
  EXPECT_NEAR(chisq1Median(), 0.454936423119572, 1e-12);
  EXPECT_EQ(chisq1FromP(1), 0);
  EXPECT_TRUE(std::isinf(chisq1FromP(0)));
}

TEST(PStats, IncompleteBetaClosedForms) {
  for (double x : {1e-12, 0.001, 0.3, 0.5, 0.9, 0.999999}) {
    for (double b : {1.0, 2.0, 17.0, 1e6})
      EXPECT_NEAR(betaCDF(x, 1, b), -std::expm1(b * std::log1p(-x)), 1e-12);
    for (double a : {1.0, 3.0, 40.0}) EXPECT_NEAR(betaCDF(x, a, 1), std::pow(x, a), 1e-12);
  }
  // Integer parameters: the binomial tail P(Bin(a + b - 1, x) >= a).
  for (int a = 1; a <= 12; ++a)
    for (int b = 1; b <= 12; ++b)
      for (double x : {0.05, 0.4, 0.77}) {
        const int n = a + b - 1;
        double tail = 0;
        for (int k = a; k <= n; ++k)
          tail += std::exp(std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1) +
                           k * std::log(x) + (n - k) * std::log1p(-x));
        EXPECT_NEAR(betaCDF(x, a, b), tail, 1e-12) << a << " " << b << " " << x;
      }
  // With shapes near 1e7 the log-gamma terms cancel to about 1e-7 (far below a pixel).
  EXPECT_NEAR(betaCDF(0.5, 5e6, 5e6), 0.5, 1e-7);
}

TEST(PStats, LambdaOfInflatedStatistics) {
  // Chi-square statistics inflated by 1.3 give lambda near 1.3; the exact middle gives
  // exactly the inflation.
  std::mt19937_64 rng(11);
  std::normal_distribution<> normal(0, std::sqrt(1.3));
  std::vector<double> p(200001);
  for (double& v : p) v = std::erfc(std::fabs(normal(rng)) / std::sqrt(2.0));
  std::nth_element(p.begin(), p.begin() + 100000, p.end());
  EXPECT_NEAR(lambdaFromMiddle(p[100000], p[100000]), 1.3, 0.02);
  const double middle = std::erfc(std::sqrt(1.2 * chisq1Median() / 2));
  EXPECT_NEAR(lambdaFromMiddle(middle, middle), 1.2, 1e-9);
  EXPECT_NEAR(lambdaFromMiddle(0.5, 0.5), 1, 1e-12);
  EXPECT_TRUE(std::isinf(lambdaFromMiddle(0, 0.5)));
}

TEST(PStats, DenormalPValuesStayFinite) {
  // The tail density underflows below about 1e-300; the quantile must not turn NaN.
  for (double p : {1e-300, 1e-310, 1e-320, 4.9406564584124654e-324}) {
    EXPECT_TRUE(std::isfinite(normalQuantile(p))) << p;
    const double c = chisq1FromP(p);
    EXPECT_TRUE(std::isfinite(c)) << p;
    EXPECT_GT(c, chisq1FromP(1e-299)) << p;
  }
  EXPECT_TRUE(std::isfinite(lambdaFromMiddle(1e-320, 1e-320)));
}

}  // namespace tavix
