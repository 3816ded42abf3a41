// Distribution functions behind the QQ plot: the normal and chi-square quantiles of
// the inflation factor (the order-statistic band takes stats/betaquantile.h).
#pragma once

namespace tavix {

// Lower-tail standard normal quantile: z with P(Z <= z) = p, for 0 < p < 1.
double normalQuantile(double p);

// The 1-df chi-square value whose upper tail is p (infinity for p = 0).
double chisq1FromP(double p);

// Median of the 1-df chi-square distribution, the denominator of lambda.
double chisq1Median();

}  // namespace tavix
