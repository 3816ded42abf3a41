// Kruskal-Wallis one-way analysis of variance: expression values grouped by genotype
// codes (code 0 missing, every other code a group of its own).
#pragma once

#include <vector>

namespace tavix {

// Tie-corrected test by counting ranks (quadratic in the samples; the reference).
// Returns the p-value, or -1 after printing the error text (when report is true) when
// fewer than two groups take part, every participating value is equal, or the vectors
// differ in length.
double kruskalwallis(const std::vector<double>& values, const std::vector<short>& codes,
                     bool report = true);

// P-value from S (sum of R_g^2 / n_g in ascending code order), T (sum of t^3 - t over
// tied values in ascending order), N participants and k groups; -1 (error printed) when
// k <= 1 or all values tie. Shared by every variant so that results are bit-identical.
double kwPvalue(double S, double T, long long N, int k, bool report = true);

// The terms of H that depend on the participant count only, so that many tests of one
// count compute them once.
struct KwScale {
  double n, cubeLessN, squarePlusN;
};
KwScale kwScale(long long N);

// The statistic H behind kwPvalue, with the same arithmetic; false (nothing printed)
// where kwPvalue fails. The p-value is chisqCDF(H, k - 1).
inline bool kwStatistic(double S, double T, const KwScale& scale, int k, double& H) {
  if (k <= 1) return false;
  const double n = scale.n;
  // Zero only when one tie holds every participating value; H has no finite value then.
  const double tieCorrection = 1 - T / scale.cubeLessN;
  if (tieCorrection == 0) return false;
  H = (12 * S / scale.squarePlusN - 3 * n - 3) / tieCorrection;
  return true;
}

// A test before its p-value: the statistic H with df degrees of freedom, or a failure
// (ok false), where the p-value would be -1.
struct KwStat {
  double H = 0;
  int df = 0;
  bool ok = false;
};

// The statistic of kruskalwallis (the same arithmetic), without printing.
KwStat kwStatisticPlain(const std::vector<double>& values, const std::vector<short>& codes);

// The statistic from the sums of kwPvalue.
KwStat kwStatFromSums(double S, double T, long long N, int k);

// Prints "\nERROR: Function error in Kruskal-Wallis one-way analysis of variance\n".
void kwPrintFailure();

}  // namespace tavix
