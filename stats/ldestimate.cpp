/*
 * Estimates pairwise linkage disequilibrium. computeLD unpacks both markers into per-thread
 * buffers and passes plain views to computeLDView. computeLDView tallies a 3 x 3 table of
 * major-allele copies over the samples present at both markers. estimateFromTable holds the allele
 * frequencies fixed, minimises the negative log-likelihood of the two-major haplotype frequency
 * with Brent_fmin, and turns D into D' or r^2.
 */
#include "stats/ldestimate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/marker.h"
#include "stats/optimize.h"

namespace tavix {

namespace {

// n[i][j] with i, j the copies of the major allele (row and column 2 come first).
inline double n(const logLParams& P, int i, int j) { return P.pairCounts[(2 - i) * 3 + (2 - j)]; }

}  // namespace

// Double heterozygotes (n11) have unknown phase, so they weigh the summed probability of both
// phases rather than one haplotype pair.
double logLikelihood(double x, const logLParams& P) {
  const double hAB = x;
  const double hAb = P.majorProb1 - x;
  const double haB = P.majorProb2 - x;
  const double hab = x + (1.0 - P.majorProb1 - P.majorProb2);
  return -((2 * n(P, 2, 2) + n(P, 2, 1) + n(P, 1, 2)) * std::log(hAB) +
           (2 * n(P, 2, 0) + n(P, 2, 1) + n(P, 1, 0)) * std::log(hAb) +
           (2 * n(P, 0, 2) + n(P, 1, 2) + n(P, 0, 1)) * std::log(haB) +
           (2 * n(P, 0, 0) + n(P, 0, 1) + n(P, 1, 0)) * std::log(hab) +
           n(P, 1, 1) * std::log(hAB * hab + hAb * haB));
}

int countMajor(const short& major, const short& code) {
  if (code <= 0) return -3;
  if (code == 1) return 1;
  return code == major ? 2 : 0;
}

double estimateFromTable(double pA, double pB, const unsigned counts[9], char measure) {
  const double qA = 1 - pA, qB = 1 - pB;
  const double dMin = std::max(-pA * pB, -qA * qB);
  const double dMax = std::min(qA * pB, pA * qB);
  logLParams P;
  P.majorProb1 = pA;
  P.majorProb2 = pB;
  for (int i = 0; i < 9; ++i) P.pairCounts[i] = counts[i];

  // Bounds shrunk by one epsilon keep every haplotype frequency positive, so no log of zero is
  // taken. For pA = 0.6, pB = 0.7: dMin = -0.12 and dMax = 0.18, so x ranges over (0.30, 0.60).
  const double x = Brent_fmin(pA * pB + dMin + kDoubleEpsilon, pA * pB + dMax - kDoubleEpsilon,
                              logLikelihood, P, kDoubleEpsilon);
  const double D = x - pA * pB;
  // Each sign of D divides by the bound on its own side, so D' is never negative.
  if (measure == 'D') return D > 0 ? D / dMax : D / dMin;
  if (measure == 'R') {
    const double r = D / std::sqrt(pA * pB * qA * qB);
    return r * r;
  }
  return 0;
}

double computeLDView(const LDMarkerView& a, const LDMarkerView& b, char measure) {
  if (!a.biAllelic || !b.biAllelic || a.size != b.size) return 0;
  const double pA = a.majorProb, pB = b.majorProb;

  // Whole-number counts accumulated as integers, then widened.
  unsigned counts[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (size_t k = 0; k < a.size; ++k) {
    const int c1 = countMajor(a.major, a.codes[k]);
    const int c2 = countMajor(b.major, b.codes[k]);
    // A missing code gives -3, and -3 + 2 is still negative, so a sample missing at either marker
    // is left out of the table.
    if (c1 + c2 >= 0) ++counts[(2 - c1) * 3 + (2 - c2)];
  }
  return estimateFromTable(pA, pB, counts, measure);
}

double computeLD(const Marker& m1, const Marker& m2, char measure) {
  // Whole codes in per-thread buffers: no allocation per pair.
  thread_local std::vector<short> g1, g2;
  g1.resize(m1.codes().size());
  m1.codes().unpack(g1.data());
  g2.resize(m2.codes().size());
  m2.codes().unpack(g2.data());
  return computeLDView(
      {g1.data(), g1.size(), m1.returnMajor(), m1.returnMajorProb(), m1.returnBiAllelic()},
      {g2.data(), g2.size(), m2.returnMajor(), m2.returnMajorProb(), m2.returnBiAllelic()},
      measure);
}

}  // namespace tavix
