// Maximum-likelihood fit of a beta distribution to values in (0, 1), such as the
// smallest p-values of a gene's permutations.
#pragma once

#include <cstddef>

namespace tavix {

struct BetaFit {
  double a = 1, b = 1;
  bool converged = false;
};

// Newton's method on the likelihood equations psi(a) - psi(a+b) = mean ln x and
// psi(b) - psi(a+b) = mean ln(1-x), started from the method-of-moments estimate, each
// step halved until it stays positive and does not lower the likelihood (the
// log-likelihood is concave in (a, b)). Values are clamped into [1e-300, 1 - 2^-53].
// converged is false after 200 steps without a relative step below 1e-10, or when the
// values do not vary.
BetaFit fitBeta(const double* x, size_t n);

}  // namespace tavix
