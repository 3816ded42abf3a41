#include "stats/betaquantile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "stats/specfun.h"

namespace tavix {

TEST(BetaQuantile, RoundTrip) {
  // The first order statistic of n uniforms has a closed form.
  for (double n : {5.0, 1e3, 1e7})
    for (double q : {0.025, 0.975})
      EXPECT_NEAR(betaQuantile(q, 1, n) / -std::expm1(std::log1p(-q) / n), 1, 1e-7) << n;
  const struct {
    double a, b;
  } shapes[] = {{3, 8}, {500, 500}, {5e6, 5e6 + 1}, {2, 1e7}, {1e7 - 1, 2}};
  for (const auto& s : shapes)
    for (double q : {0.025, 0.5, 0.975})
      EXPECT_NEAR(betaCDF(betaQuantile(q, s.a, s.b), s.a, s.b), q, 1e-6) << s.a << " " << s.b;
}

}  // namespace tavix
