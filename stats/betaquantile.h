// The quantile function of the beta distribution: the order-statistic band of the QQ
// plot and the per-gene thresholds of egenes.
#pragma once

namespace tavix {

// The q-quantile of Beta(a, b): x with betaCDF(x, a, b) = q (stats/specfun.h), for
// 0 < q < 1.
double betaQuantile(double q, double a, double b);

}  // namespace tavix
