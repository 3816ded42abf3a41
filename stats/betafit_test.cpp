/*
 * Tests fitBeta on samples drawn from known beta shapes, and checks that it reports no fit for
 * constant, single or empty input. drawBeta makes those samples by inverting betaCDF.
 */
#include "stats/betafit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stats/permrng.h"
#include "stats/specfun.h"

namespace tavix {

namespace {

// A beta(a, b) draw by bisection on the distribution function.
double drawBeta(Xoshiro256ss& r, double a, double b) {
  // The top 53 bits plus one half give u strictly inside (0, 1), so the bisection never targets 0
  // or 1.
  const double u = (static_cast<double>(r.next() >> 11) + 0.5) * 0x1p-53;
  double lo = 0, hi = 1;
  // 56 halvings shrink the interval below double spacing near 1.
  for (int i = 0; i < 56; ++i) {
    const double mid = (lo + hi) / 2;
    (betaCDF(mid, a, b) < u ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

}  // namespace

// The shapes are accepted within 5% for a and 8% for b, which allows for sampling error. The
// likelihood equations must hold to 1e-9, since the fit solves them for the sample itself.
TEST(BetaFit, RecoversShapesAndSolvesTheLikelihoodEquations) {
  struct Case {
    double a, b;
  };
  Xoshiro256ss r(2024);
  for (const Case& c : {Case{1.0, 1.0}, Case{0.9, 30}, Case{1.05, 250}, Case{2.5, 4}}) {
    std::vector<double> x(6000);
    for (double& v : x) v = drawBeta(r, c.a, c.b);
    const BetaFit f = fitBeta(x.data(), x.size());
    ASSERT_TRUE(f.converged) << c.a << " " << c.b;
    EXPECT_NEAR(f.a / c.a, 1, 0.05) << c.a << " " << c.b;
    EXPECT_NEAR(f.b / c.b, 1, 0.08) << c.a << " " << c.b;
    double meanLog = 0, meanLog1m = 0;
    for (double v : x) {
      meanLog += std::log(v) / x.size();
      meanLog1m += std::log1p(-v) / x.size();
    }
    EXPECT_NEAR(digamma(f.a) - digamma(f.a + f.b), meanLog, 1e-9);
    EXPECT_NEAR(digamma(f.b) - digamma(f.a + f.b), meanLog1m, 1e-9);
  }
}

TEST(BetaFit, DegenerateInputsReportNoFit) {
  const std::vector<double> same(150, 0.25), one{0.5};
  EXPECT_FALSE(fitBeta(same.data(), same.size()).converged);
  EXPECT_FALSE(fitBeta(one.data(), one.size()).converged);
  EXPECT_FALSE(fitBeta(nullptr, 0).converged);
  // Exact 0 and 1, which a permutation can give, are clamped rather than fatal.
  std::vector<double> edges;
  for (int i = 0; i < 200; ++i)
    edges.push_back(i % 50 == 0 ? 0.0 : i % 50 == 1 ? 1.0 : (i % 50) / 60.0);
  const BetaFit f = fitBeta(edges.data(), edges.size());
  EXPECT_TRUE(std::isfinite(f.a) && std::isfinite(f.b) && f.a > 0 && f.b > 0);
}

}  // namespace tavix
