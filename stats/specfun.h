// Special functions behind the per-gene beta fit: digamma, trigamma, the log of the
// beta function and the regularised incomplete beta function.
#pragma once

namespace tavix {

// psi(x) = d/dx ln Gamma(x), for x > 0.
double digamma(double x);

// psi'(x), for x > 0.
double trigamma(double x);

// ln B(a, b) for a, b > 0.
double logBeta(double a, double b);

// I_x(a, b), the beta(a, b) distribution function at x; 0 for x <= 0, 1 for x >= 1.
// Accurate in relative terms for small results (continued fraction on the smaller tail).
double betaCDF(double x, double a, double b);

}  // namespace tavix
