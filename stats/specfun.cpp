#include "stats/specfun.h"

#include <cmath>

namespace tavix {

namespace {

// Below this the recurrences shift the argument up before the asymptotic series.
constexpr double kAsymptoticFrom = 20;

// Continued fraction of I_x(a, b) by the modified Lentz method; x < (a+1)/(a+b+2).
double betaContinuedFraction(double x, double a, double b) {
  constexpr double kTiny = 1e-300;
  constexpr double kEps = 1e-16;
  constexpr int kMaxTerms = 100000;
  const double qab = a + b, qap = a + 1, qam = a - 1;
  double c = 1, d = 1 - qab * x / qap;
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1 / d;
  double h = d;
  for (int m = 1; m <= kMaxTerms; ++m) {
    const double m2 = 2.0 * m;
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    h *= d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1) < kEps) break;
  }
  return h;
}

}  // namespace

double digamma(double x) {
  double shift = 0;
  while (x < kAsymptoticFrom) {
    shift -= 1 / x;
    x += 1;
  }
  const double r = 1 / (x * x);
  const double series = r * (1.0 / 12 -
                             r * (1.0 / 120 - r * (1.0 / 252 - r * (1.0 / 240 - r * (1.0 / 132)))));
  return shift + std::log(x) - 0.5 / x - series;
}

double trigamma(double x) {
  double shift = 0;
  while (x < kAsymptoticFrom) {
    shift += 1 / (x * x);
    x += 1;
  }
  const double r = 1 / (x * x);
  const double series = 1 / x + r / 2 +
                        r / x *
                            (1.0 / 6 -
                             r * (1.0 / 30 - r * (1.0 / 42 - r * (1.0 / 30 - r * (5.0 / 66)))));
  return shift + series;
}

double logBeta(double a, double b) {
  int sign;  // lgamma_r: the plain lgamma writes a global and races between threads
  return lgamma_r(a, &sign) + lgamma_r(b, &sign) - lgamma_r(a + b, &sign);
}

double betaCDF(double x, double a, double b) {
  if (!(x > 0)) return 0;
  if (x >= 1) return 1;
  const double logFront = a * std::log(x) + b * std::log1p(-x) - logBeta(a, b);
  // The continued fraction converges fast below the mean-like split; above it the
  // complement of the mirrored function is taken.
  if (x < (a + 1) / (a + b + 2)) return std::exp(logFront) * betaContinuedFraction(x, a, b) / a;
  return 1 - std::exp(logFront) * betaContinuedFraction(1 - x, b, a) / b;
}

}  // namespace tavix
