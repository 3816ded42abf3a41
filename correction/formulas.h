// The correction formulas of mtcorr, amtcorr and egenes: Bonferroni, the
// Benjamini-Hochberg pass and Storey's q-values.
#pragma once

#include <cstddef>
#include <vector>

#include "correction/qvalue.h"

namespace tavix {

// Bonferroni value over `tests` tests, capped at 1.
inline double bonferroniValue(double p, double tests) {
  const double c = p * tests;
  return c < 1 ? c : 1;
}

// Benjamini-Hochberg step-up over the m kept p-values in ascending order, rank r
// getting min over j >= r of p(j) * (tests / j), capped at 1. pAt(i) gives the
// p-value of rank i + 1; storeQ(i, q) receives its corrected value.
template <class PAt, class StoreQ>
void fdrPass(size_t m, double tests, PAt pAt, StoreQ storeQ) {
  if (m == 0) return;
  double rank = static_cast<double>(m);
  const double top = pAt(m - 1) * (tests / rank);
  double q = top < 1 ? top : 1;
  storeQ(m - 1, q);
  for (size_t i = m - 1; i-- > 0;) {
    rank -= 1;
    const double c = pAt(i) * (tests / rank);
    if (c < q) q = c;
    storeQ(i, q);
  }
}

// The q-values of a Benjamini-Hochberg pass: pi0 times its values, as R's qvalue.
inline double qValue(double bh, double pi0) { return pi0 * bh; }

// Storey's q-values of p-values (each from 0 to 1) in any order, in the same order; pi0
// is stored in *pi0 when given. Equal p-values get equal q-values.
std::vector<double> storeyQValues(const std::vector<double>& p, Pi0Method method,
                                  Pi0Estimate* pi0 = nullptr);

// "pi0 (METHOD): X", and the line that says why it is 1 when it could not be estimated.
void printPi0(const Pi0Estimate& e, Pi0Method method);

}  // namespace tavix
