/*
 * Checks Brent_fmin against functions with known minima: a parabola centred at majorProb1, cos on
 * [2, 4] with its minimum at pi, and a rising slope whose minimum is the left end.
 */
#include "stats/optimize.h"

#include <gtest/gtest.h>

#include <cmath>

#include "stats/ldestimate.h"

namespace tavix {

namespace {

// Minimum at the point held in majorProb1.
double parabola(double x, const logLParams& P) { return (x - P.majorProb1) * (x - P.majorProb1); }
double slope(double x, const logLParams&) { return x; }
double cosine(double x, const logLParams&) { return std::cos(x); }

// Incremented by countedParabola; reset before each counted run.
int calls = 0;
double countedParabola(double x, const logLParams& P) {
  ++calls;
  return parabola(x, P);
}

}  // namespace

TEST(BrentFmin, FindsInteriorMinimum) {
  for (double target : {0.1, 0.3, 0.5, 0.77, 0.999}) {
    logLParams P{target, 0, {}};
    EXPECT_NEAR(Brent_fmin(0, 1, parabola, P, 1e-12), target, 1e-7) << target;
  }
  logLParams P{};
  EXPECT_NEAR(Brent_fmin(2, 4, cosine, P, 1e-10), M_PI, 1e-7);
}

// On a rising slope the search can only approach a, so it ends within the tolerance above it.
TEST(BrentFmin, StopsWithinToleranceOfTheEnd) {
  logLParams P{};
  const double x = Brent_fmin(0.25, 0.75, slope, P, 2.220446049250313e-16);
  EXPECT_GE(x, 0.25);
  EXPECT_LT(x - 0.25, 1e-7);
}

TEST(BrentFmin, ParabolaNeedsFewEvaluations) {
  // Parabolic steps land on an exact quadratic almost at once.
  logLParams P{0.4, 0, {}};
  calls = 0;
  Brent_fmin(0, 1, countedParabola, P, 1e-10);
  EXPECT_LT(calls, 12);
}

}  // namespace tavix
