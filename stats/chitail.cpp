#include "stats/chitail.h"

#include <cmath>
#include <limits>

namespace tavix {

namespace {

constexpr int kMaxIterations = 100000;
constexpr double kEpsilon = 1e-17;
constexpr double kTiny = 1e-300;

// log of x^a e^-x / Gamma(a): the common factor of both expansions, kept in logs so
// that tails near the smallest doubles do not overflow on the way.
double logPrefix(double a, double x) { return a * std::log(x) - x - std::lgamma(a); }

// Lower tail P(a, x) by its power series; converges fast for x < a + 1.
double lowerSeries(double a, double x) {
  double term = 1 / a, sum = term;
  for (int n = 1; n < kMaxIterations; ++n) {
    term *= x / (a + n);
    sum += term;
    if (std::fabs(term) < std::fabs(sum) * kEpsilon) break;
  }
  return sum * std::exp(logPrefix(a, x));
}

// Upper tail Q(a, x) by its continued fraction (modified Lentz); for x >= a + 1.
double upperFraction(double a, double x) {
  double b = x + 1 - a, c = 1 / kTiny, d = 1 / b, h = d;
  for (int i = 1; i < kMaxIterations; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1) < kEpsilon) break;
  }
  return std::exp(logPrefix(a, x) + std::log(h));
}

}  // namespace

double gammaUpperRegularized(double a, double x) {
  if (!(x > 0)) return 1;
  if (std::isinf(x)) return 0;
  if (x < a + 1) return 1 - lowerSeries(a, x);
  return upperFraction(a, x);
}

double chisqUpperExact(double x, double df) {
  if (x <= 0 || df < 1) return 1;
  if (std::isnan(x)) return x;
  // Closed forms where they exist: erfc keeps its relative accuracy deep in the tail.
  if (df == 1) return std::erfc(std::sqrt(x / 2));
  if (df == 2) return std::exp(-x / 2);
  return gammaUpperRegularized(df / 2, x / 2);
}

}  // namespace tavix
