#include "stats/betaquantile.h"

#include <cmath>

#include "stats/specfun.h"

namespace tavix {

double betaQuantile(double q, double a, double b) {
  // Bisection on log x keeps relative precision for the tiny quantiles of rank 1.
  double lo = -745, hi = 0;  // log of the smallest positive double, log 1
  for (int i = 0; i < 200 && hi - lo > 1e-12; ++i) {
    const double mid = (lo + hi) / 2;
    if (betaCDF(std::exp(mid), a, b) < q) lo = mid;
    else hi = mid;
  }
  return std::exp((lo + hi) / 2);
}

}  // namespace tavix
