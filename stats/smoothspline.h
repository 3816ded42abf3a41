// Cubic smoothing spline with a knot at every point whose smoothing parameter is found
// for a target number of degrees of freedom, computed as R's smooth.spline(x, y, df = ...)
// does, so that its values agree with R's to rounding.
#pragma once

#include <vector>

namespace tavix {

// Fitted values at x (at least four strictly increasing values, unit weights) of the
// spline whose trace of the smoother matrix is nearest df. The smoothing parameter is
// searched as R searches it (golden section and parabolas over spar from -1.5 to 1.5,
// tolerance 1e-4), and the fit is that of the last parameter tried, as in R. Throws
// std::runtime_error when a fit breaks down (R stops there as well).
std::vector<double> smoothSplineDf(const std::vector<double>& x, const std::vector<double>& y,
                                   double df);

}  // namespace tavix
