#include "stats/ldestimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <vector>

#include "model/marker.h"

namespace tavix {

namespace {

using Codes = std::vector<short>;

Marker marker(const Codes& codes) { return Marker(codes, "m", "1", 100); }

LDMarkerView view(const Marker& m) {
  static std::deque<Codes> kept;  // the unpacked codes a view points at outlive the test
  const Codes& codes = kept.emplace_back(m.returnGenotypes());
  return {codes.data(), codes.size(), m.returnMajor(), m.returnMajorProb(), m.returnBiAllelic()};
}

}  // namespace

TEST(CountMajor, Copies) {
  struct Case {
    short major, code;
    int want;
  };
  const Case cases[] = {{2, 0, -3}, {2, -4, -3}, {2, 1, 1}, {2, 2, 2},
                        {2, 3, 0},  {5, 4, 0},   {5, 5, 2}, {1, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(countMajor(c.major, c.code), c.want) << c.major << c.code;
}

TEST(LogLikelihood, WeighsHaplotypesAndBothPhases) {
  logLParams P{0.6, 0.7, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
  const double x = 0.45;
  const double hAB = x, hAb = 0.6 - x, haB = 0.7 - x, hab = x + (1 - 0.6 - 0.7);
  // Rows/columns hold 2, 1, 0 copies: n22 = 1, n21 = 2, n20 = 3, n12 = 4, n11 = 5, ...
  const double want = -((2 * 1 + 2 + 4) * std::log(hAB) + (2 * 3 + 2 + 6) * std::log(hAb) +
                        (2 * 7 + 4 + 8) * std::log(haB) + (2 * 9 + 8 + 6) * std::log(hab) +
                        5 * std::log(hAB * hab + hAb * haB));
  EXPECT_DOUBLE_EQ(logLikelihood(x, P), want);
}

TEST(ComputeLD, IdenticalMarkersJustBelowOne) {
  const Marker a = marker({2, 2, 1, 3, 2, 1, 1, 3, 2, 2, 0, 1});
  for (char m : {'D', 'R'}) {
    const double v = computeLD(a, a, m);
    EXPECT_LT(v, 1.0) << m;
    EXPECT_GT(v, 1.0 - 1e-6) << m;
  }
}

TEST(ComputeLD, SwappedMajorHomozygoteKeepsDPrimeNearOne) {
  // Same samples, labels swapped; the tie makes code 2 the major at both markers,
  // so the major alleles sit on opposite haplotypes and D is negative.
  const Marker a = marker({2, 2, 1, 3, 3});
  const Marker b = marker({3, 3, 1, 2, 2});
  ASSERT_EQ(a.returnMajor(), 2);
  ASSERT_EQ(b.returnMajor(), 2);
  EXPECT_GT(computeLD(a, b, 'D'), 1.0 - 1e-6);
  EXPECT_LT(computeLD(a, b, 'D'), 1.0);
  EXPECT_GT(computeLD(a, b, 'R'), 1.0 - 1e-6);
}

TEST(ComputeLD, MissingSampleLeavesTableButNotFrequency) {
  const Marker a = marker({2, 2, 1, 3, 2, 1, 2, 3, 1});
  const Marker b = marker({2, 1, 1, 3, 2, 0, 2, 3, 2});
  // The estimate with sample 5 removed from the first marker's codes, but the first
  // marker's own frequency kept.
  Codes masked = a.returnGenotypes();
  masked[5] = 0;
  LDMarkerView va = view(a);
  va.codes = masked.data();
  for (char m : {'D', 'R'}) {
    EXPECT_EQ(computeLD(a, b, m), computeLDView(va, view(b), m)) << m;
    // A different frequency would give another estimate.
    LDMarkerView other = va;
    other.majorProb = marker(masked).returnMajorProb();
    ASSERT_NE(other.majorProb, va.majorProb);
    EXPECT_NE(computeLD(a, b, m), computeLDView(other, view(b), m)) << m;
  }
}

TEST(ComputeLD, MarkersThatCannotBeComparedGiveZero) {
  const Marker good = marker({2, 1, 3, 2});
  const Marker mono = marker({2, 2, 0, 2});  // every present genotype the major
  const Marker empty = marker({0, 0, 0, 0});
  const Marker shorter = marker({2, 1, 3});
  const Marker unknownCoding({"AA", "AG", "GG", "AA"}, 'X', "m", "1", 1);
  for (char m : {'D', 'R'}) {
    EXPECT_EQ(computeLD(good, mono, m), 0) << m;
    EXPECT_EQ(computeLD(mono, good, m), 0) << m;
    EXPECT_EQ(computeLD(good, empty, m), 0) << m;
    EXPECT_EQ(computeLD(good, shorter, m), 0) << m;
    EXPECT_EQ(computeLD(good, unknownCoding, m), 0) << m;
  }
  // A third homozygote pools with the minor side and is still compared.
  EXPECT_GT(computeLD(marker({2, 2, 4, 3, 1}), marker({2, 2, 4, 3, 1}), 'R'), 0.99);
}

TEST(ComputeLD, UnknownMeasureLetterGivesZero) {
  const Marker a = marker({2, 2, 1, 3, 2, 1});
  const Marker b = marker({2, 1, 1, 3, 2, 3});
  ASSERT_GT(computeLD(a, b, 'D'), 0);
  for (char m : {'r', 'd', 'X', '\0'}) EXPECT_EQ(computeLD(a, b, m), 0) << int(m);
}

// Without double heterozygotes every haplotype is known, so the maximum-likelihood
// frequency is the counted one and D', r^2 have their closed forms.
TEST(ComputeLD, MatchesClosedFormWhenPhaseIsKnown) {
  std::mt19937 rng(4242);
  for (int round = 0; round < 200; ++round) {
    // Haplotype frequencies of AB, Ab, aB, ab drawn at random.
    double w[4];
    for (double& x : w) x = 0.05 + std::uniform_real_distribution<double>(0, 1)(rng);
    std::discrete_distribution<int> hap(w, w + 4);
    const int samples = 30 + static_cast<int>(rng() % 300);
    Codes c1, c2;
    std::vector<int> haps;
    while (static_cast<int>(c1.size()) < samples) {
      const int h1 = hap(rng), h2 = hap(rng);
      if (h1 + h2 == 3) continue;  // AB/ab or Ab/aB: phase unknown
      // Allele A is code 2's allele at the first marker (bit 1 clear), B likewise.
      const int a1 = h1 >> 1, a2 = h2 >> 1, b1 = h1 & 1, b2 = h2 & 1;
      c1.push_back(a1 != a2 ? 1 : a1 == 0 ? 2 : 3);
      c2.push_back(b1 != b2 ? 1 : b1 == 0 ? 2 : 3);
      haps.push_back(h1);
      haps.push_back(h2);
    }
    const Marker m1 = marker(c1), m2 = marker(c2);
    if (!m1.returnBiAllelic() || !m2.returnBiAllelic() || m1.returnMajor() == 1 ||
        m2.returnMajor() == 1)
      continue;
    // Count haplotypes carrying the major allele of both markers.
    const int majorA = m1.returnMajor() == 2 ? 0 : 1, majorB = m2.returnMajor() == 2 ? 0 : 1;
    double nAB = 0, nA = 0, nB = 0;
    for (int h : haps) {
      nA += (h >> 1) == majorA;
      nB += (h & 1) == majorB;
      nAB += (h >> 1) == majorA && (h & 1) == majorB;
    }
    const double total = 2.0 * samples;
    const double pA = nA / total, pB = nB / total, qA = 1 - pA, qB = 1 - pB;
    ASSERT_NEAR(pA, m1.returnMajorProb(), 1e-7);
    const double D = nAB / total - pA * pB;
    const double dPrime = D > 0 ? D / std::min(qA * pB, pA * qB) : D / std::max(-pA * pB, -qA * qB);
    const double r2 = D * D / (pA * pB * qA * qB);
    EXPECT_NEAR(computeLD(m1, m2, 'D'), dPrime, 1e-6) << "round " << round;
    EXPECT_NEAR(computeLD(m1, m2, 'R'), r2, 1e-6) << "round " << round;
  }
}

}  // namespace tavix
