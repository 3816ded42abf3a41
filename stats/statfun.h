// Distribution functions behind the Kruskal-Wallis p-value.
#pragma once

namespace tavix {

// Upper-tail chi-square probability P(X >= x) with df degrees of freedom (Hill and Pike
// series); 1 when x <= 0 or df < 1. Very small tails are returned as computed, not as 0.
double chisqCDF(double x, double df);

// Standard normal distribution function by a closed-form approximation.
double normCDF(double x);

}  // namespace tavix
