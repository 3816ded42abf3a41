// Accurate chi-square upper tail through the regularised incomplete gamma function,
// for p-values far below the double rounding of 1 (down to the smallest doubles).
#pragma once

namespace tavix {

// Q(a, x) = Gamma(a, x) / Gamma(a), the regularised upper incomplete gamma; a > 0.
double gammaUpperRegularized(double a, double x);

// P(X >= x) for X chi-square with df degrees of freedom; 1 when x <= 0 or df < 1.
double chisqUpperExact(double x, double df);

}  // namespace tavix
