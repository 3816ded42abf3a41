#include "stats/specfun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavix {

namespace {

constexpr double kEuler = 0.57721566490153286061;
constexpr double kPi = 3.14159265358979323846;

double choose(int n, int k) {
  double c = 1;
  for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return c;
}

// I_x(a, b) for whole a and b: P(Binomial(a + b - 1, x) >= a).
double binomialTail(double x, int a, int b) {
  const int n = a + b - 1;
  double s = 0;
  for (int j = a; j <= n; ++j) s += choose(n, j) * std::pow(x, j) * std::pow(1 - x, n - j);
  return s;
}

// I_x(a, b) from its power series of positive terms,
// x^a (1-x)^b / (a B(a, b)) * sum_k prod_{j<=k} x (a+b+j-1) / (a+j), in long double.
double seriesBeta(double x, double a, double b) {
  long double term = 1, sum = 1;
  for (int k = 1; k < 1000000 && term > sum * 1e-21L; ++k) {
    term *= x * (a + b + k - 1) / (a + k);
    sum += term;
  }
  const long double front = std::exp(static_cast<long double>(a) * std::log(x) +
                                     b * std::log1p(-x) - logBeta(a, b)) /
                            a;
  return static_cast<double>(front * sum);
}

}  // namespace

TEST(SpecFun, DigammaAndTrigammaKnownValuesAndRecurrences) {
  EXPECT_NEAR(digamma(1), -kEuler, 1e-14);
  EXPECT_NEAR(digamma(0.5), -kEuler - 2 * std::log(2.0), 1e-14);
  EXPECT_NEAR(digamma(10), 2.2517525890667211, 1e-14);
  EXPECT_NEAR(trigamma(1), kPi * kPi / 6, 1e-14);
  EXPECT_NEAR(trigamma(0.5), kPi * kPi / 2, 1e-13);
  EXPECT_NEAR(trigamma(10), 0.10516633568168575, 1e-15);
  // Across the switch to the asymptotic series and far beyond it.
  for (double x : {1e-3, 0.3, 19.5, 19.99, 20.0, 20.5, 100.0}) {
    EXPECT_NEAR(digamma(x + 1) - digamma(x), 1 / x, 1e-12 / x) << x;
    EXPECT_NEAR(trigamma(x) - trigamma(x + 1), 1 / (x * x), 1e-12 / (x * x)) << x;
  }
  EXPECT_NEAR(digamma(1e6), std::log(1e6) - 0.5e-6 - 1 / 12e12, 4e-15);
  EXPECT_NEAR(trigamma(1e6), 1e-6 + 0.5e-12 + 1 / 6e18, 1e-21);
}

TEST(SpecFun, BetaCdfAgainstClosedFormsAndIntegration) {
  struct Case {
    double x;
    int a, b;
  };
  for (const Case& c : {Case{0.5, 2, 3}, Case{0.1, 1, 1}, Case{0.9, 3, 7}, Case{0.01, 2, 30},
                        Case{0.3, 5, 5}, Case{0.999, 4, 2}})
    EXPECT_NEAR(betaCDF(c.x, c.a, c.b), binomialTail(c.x, c.a, c.b), 1e-13) << c.x;
  EXPECT_DOUBLE_EQ(betaCDF(0.5, 2, 3), 0.6875);
  // Tiny results keep their relative accuracy: I_x(1, b) = 1 - (1 - x)^b.
  for (double x : {1e-300, 1e-40, 1e-12, 1e-5}) {
    const double want = -std::expm1(40 * std::log1p(-x));
    EXPECT_NEAR(betaCDF(x, 1, 40) / want, 1, 1e-13) << x;
  }
  // exp(3 ln x) passes the rounding of its large argument on: a few 1e-14 at 1e-90.
  for (double x : {1e-90, 1e-12, 1e-5})
    EXPECT_NEAR(betaCDF(x, 3, 1) / std::pow(x, 3), 1, 1e-12) << x;
  // The shapes fitted to permutation minima: a near 1, b in the tens to hundreds.
  for (double a : {0.7, 0.95, 1.2})
    for (double b : {5.0, 60.0, 400.0})
      for (double x : {1e-7, 1e-3, 0.02, 0.3}) {
        const double want = seriesBeta(x, a, b);
        EXPECT_NEAR(betaCDF(x, a, b), want, 1e-13 * want + 1e-15) << a << " " << b << " " << x;
      }
  EXPECT_EQ(betaCDF(0, 2, 2), 0);
  EXPECT_EQ(betaCDF(-1, 2, 2), 0);
  EXPECT_EQ(betaCDF(1, 2, 2), 1);
  EXPECT_NEAR(betaCDF(0.5, 7.5, 7.5), 0.5, 4e-15);
}

}  // namespace tavix
