/*
 * Upper-tail chi-square probabilities: chisqCDF starts from the df = 1 or df = 2 tail, with
 * normCDF giving the odd-df start, and adds one series term per remaining half-step of freedom.
 * normCDF is a closed-form approximation built from two exponentials.
 */
#include "stats/statfun.h"

#include <cmath>

namespace tavix {

namespace {
constexpr double kLogSqrtPi = 0.5723649429247001;
constexpr double kInvSqrtPi = 0.5641895835477563;
constexpr double kTwoMinusSqrt2 = 0.5857864376269049;
constexpr double kQuarterPi = 0.7853981633974483;
}  // namespace

double chisqCDF(double x, double df) {
  if (x <= 0 || df < 1) return 1;
  const double a = x / 2;
  const bool even = static_cast<long long>(df) % 2 == 0;
  double y = 0;
  if (df > 1) y = std::exp(-a);
  double s = even ? y : 2 * normCDF(-std::sqrt(x));
  // With df = 2 and x = 2.4, s = exp(-1.2) ≈ 0.3012 is returned unchanged; with df = 1, y stays 0
  // and the normal tail is returned.
  if (df <= 2) return s;
  const double limit = (df - 1) / 2;
  double z = even ? 1 : 0.5;
  if (a > 20) {
    // Logarithmic form keeps the terms finite for large statistics.
    double e = even ? 0 : kLogSqrtPi;
    const double c = std::log(a);
    while (z <= limit) {
      e = std::log(z) + e;
      s = s + std::exp(c * z - a - e);
      z = z + 1;
    }
    return s;
  }
  double e = even ? 1 : kInvSqrtPi / std::sqrt(a);
  double c = 0;
  while (z <= limit) {
    e = e * (a / z);
    c = c + e;
    z = z + 1;
  }
  return c * y + s;
}

double normCDF(double x) {
  const double e1 = std::exp(-x * x / 2);
  const double e2 = std::exp(-x * x * kTwoMinusSqrt2);
  const double q = (7 * e1 + 16 * e2 + (7 + kQuarterPi * x * x) * e1 * e1) / 30;
  const double d = std::sqrt(1 - q);
  // At x = 0 both exponentials are 1, so q = 30/30 = 1, d = 0 and the result is exactly 0.5.
  return x > 0 ? 0.5 + 0.5 * d : 0.5 - 0.5 * d;
}

}  // namespace tavix
