/*
 * Fits a beta distribution by maximum likelihood. One pass over the clamped values collects their
 * mean, mean ln x and mean ln(1 − x), and a second pass collects the variance. The
 * method-of-moments estimate is used as the start when it is positive, else (1, 1). Newton steps
 * on the mean log-likelihood follow, each step halved until it stays positive and does not lower
 * the likelihood. A failed or unfinished fit returns a = b = 1 with converged false.
 */
#include "stats/betafit.h"

#include <algorithm>
#include <cmath>

#include "stats/specfun.h"

namespace tavix {

namespace {

// Clamping keeps log and log1p finite for exact 0 and 1; kHigh is the largest double below 1.
constexpr double kLow = 1e-300;
constexpr double kHigh = 1 - 0x1p-53;
constexpr int kMaxSteps = 200;
constexpr int kMaxHalvings = 60;
constexpr double kRelativeStep = 1e-10;

// Mean log-likelihood up to a constant, from the two sufficient statistics.
double meanLogLik(double a, double b, double meanLog, double meanLog1m) {
  return (a - 1) * meanLog + (b - 1) * meanLog1m - logBeta(a, b);
}

}  // namespace

BetaFit fitBeta(const double* x, size_t n) {
  BetaFit fit;
  // With fewer than two values there is no spread, so the default fit is returned.
  if (n < 2) return fit;
  double sumLog = 0, sumLog1m = 0, sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const double v = std::clamp(x[i], kLow, kHigh);
    sumLog += std::log(v);
    sumLog1m += std::log1p(-v);
    sum += v;
  }
  const double count = static_cast<double>(n);
  const double mean = sum / count, meanLog = sumLog / count, meanLog1m = sumLog1m / count;
  double var = 0;
  for (size_t i = 0; i < n; ++i) {
    const double d = std::clamp(x[i], kLow, kHigh) - mean;
    var += d * d;
  }
  var /= count;
  // The negated test also rejects a NaN variance.
  if (!(var > 0)) return fit;

  double a = 1, b = 1;
  // For uniform values, mean 0.5 and variance 1/12 give common = 0.25·12 − 1 = 2, so a = b = 1.
  const double common = mean * (1 - mean) / var - 1;
  if (common > 0) {
    a = mean * common;
    b = (1 - mean) * common;
  }
  double ll = meanLogLik(a, b, meanLog, meanLog1m);
  for (int step = 0; step < kMaxSteps; ++step) {
    const double psiAB = digamma(a + b), triAB = trigamma(a + b);
    const double ga = meanLog - digamma(a) + psiAB, gb = meanLog1m - digamma(b) + psiAB;
    // Hessian [[haa, hab], [hab, hbb]], negative definite.
    const double haa = triAB - trigamma(a), hbb = triAB - trigamma(b), hab = triAB;
    const double det = haa * hbb - hab * hab;
    // If the determinant is not positive, the Hessian is not negative definite, and a Newton step
    // would not head toward a maximum.
    if (!(det > 0) || !std::isfinite(det)) return fit;
    double da = -(hbb * ga - hab * gb) / det;
    double db = -(haa * gb - hab * ga) / det;
    int halvings = 0;
    double na = a + da, nb = b + db, nll = -INFINITY;
    while (halvings < kMaxHalvings) {
      if (na > 0 && nb > 0) {
        nll = meanLogLik(na, nb, meanLog, meanLog1m);
        // The small relative allowance accepts steps that leave the likelihood unchanged up to
        // rounding.
        if (nll >= ll - 1e-15 * std::fabs(ll)) break;
      }
      da /= 2;
      db /= 2;
      na = a + da;
      nb = b + db;
      ++halvings;
    }
    if (halvings == kMaxHalvings || !std::isfinite(nll)) return fit;
    a = na;
    b = nb;
    ll = nll;
    // The test uses the step as halved, measured relative to the new a and b.
    if (std::fabs(da) <= kRelativeStep * a && std::fabs(db) <= kRelativeStep * b) {
      fit.a = a;
      fit.b = b;
      fit.converged = true;
      return fit;
    }
  }
  return fit;
}

}  // namespace tavix
