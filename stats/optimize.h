// Brent's one-dimensional minimisation without derivatives.
#pragma once

#include <limits>

namespace tavix {

struct logLParams;

// The gap between 1 and the next double, 2^-52: the relative precision the LD
// estimate's search works to.
constexpr double kDoubleEpsilon = std::numeric_limits<double>::epsilon();

// Abscissa of the minimum of f(., P) in [a, b], golden-section steps combined with
// parabolic interpolation, to within tol (plus a relative 2^-26).
double Brent_fmin(double a, double b, double (*f)(double, const logLParams&), const logLParams& P,
                  double tol);

}  // namespace tavix
