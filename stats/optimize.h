// Brent's one-dimensional minimisation without derivatives.
#pragma once

struct logLParams;

// Abscissa of the minimum of f(., P) in [a, b], golden-section steps combined with
// parabolic interpolation, to within tol (plus a relative 2^-26).
double Brent_fmin(double a, double b, double (*f)(double, const logLParams&),
                  const logLParams& P, double tol);
