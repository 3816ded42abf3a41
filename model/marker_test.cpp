/*
 * Checks the markers' defaults, their derived values on worked code sets, negative missing codes,
 * the text constructors and copies.
 */
#include "model/marker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavix {

using Codes = std::vector<short>;

TEST(Marker, Defaults) {
  Marker m;
  EXPECT_TRUE(m.returnGenotypes().empty());
  EXPECT_EQ(m.returnMarkerPosition(), -1);
  EXPECT_EQ(m.returnMarkerLocus(), 0);
  EXPECT_EQ(m.returnMajor(), 0);
  EXPECT_FALSE(m.returnBiAllelic());
  EXPECT_EQ(m.returnMajorProb(), 0.0f);
  Marker2 m2;
  EXPECT_EQ(m2.returnMajor(), 0);
  EXPECT_EQ(m2.returnCallRate(), 0.0f);
  EXPECT_EQ(m2.returnHWChi2(), 0.0f);
}

TEST(Marker, WorkedStatistics) {
  struct Case {
    Codes codes;
    short major;
    float majorProb;
    bool biAllelic;
    float minorProb, callRate;
    // A negative value marks a chi-square that is not checked.
    double hwChi2;  // NaN: not a number expected
  };
  // With n called samples, m major homozygotes and h heterozygotes, majorProb is (2m + h) / 2n:
  // {1, 1, 1} has m = 0 and h = 3, so 0.5 and still biAllelic; {3, 3, 2, 1, 1, 4, 4, 4} gives (6 +
  // 2) / 16; {-1, 2, 2, 3, -5} gives 4 / 6 with call rate 3 / 5; empty and all-missing sets expect
  // major 1 and zeros.
  const Case cases[] = {
      {{2, 2, 3, 1, 0}, 2, 0.625f, true, 0.375f, 0.8f, 0.871111},
      {{2, 2, 3, 3}, 2, 0.5f, true, 0.5f, 1.0f, 4.0},
      {{1, 1, 1}, 1, 0.5f, true, 0.5f, 1.0f, 3.0},
      {{2, 2, 2}, 2, 1.0f, false, 0.0f, 1.0f, NAN},
      {{3, 3, 2, 1, 1, 4, 4, 4}, 4, 0.5f, true, 0.5f, 1.0f, -1},
      {{}, 1, 0.0f, false, 0.0f, 0.0f, 0.0},
      {{0, 0}, 1, 0.0f, false, 0.0f, 0.0f, 0.0},
      {{-1, 2, 2, 3, -5}, 2, 2.0f / 3, true, 1 - 2.0f / 3, 0.6f, -1},
      {{100, 100, 70, 1}, 100, 0.625f, true, 0.375f, 1.0f, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.codes));
    Marker m(c.codes, "m", "1", 10, 3);
    Marker2 m2(c.codes, "m", "1", 10, 3);
    // Both classes must agree on every value Marker derives.
    for (const Marker* p : {static_cast<const Marker*>(&m), static_cast<const Marker*>(&m2)}) {
      EXPECT_EQ(p->returnMajor(), c.major);
      EXPECT_FLOAT_EQ(p->returnMajorProb(), c.majorProb);
      EXPECT_EQ(p->returnBiAllelic(), c.biAllelic);
      EXPECT_EQ(p->returnGenotypes(), c.codes);
    }
    EXPECT_FLOAT_EQ(m2.returnMinorProb(), c.minorProb);
    EXPECT_FLOAT_EQ(m2.returnCallRate(), c.callRate);
    if (std::isnan(c.hwChi2)) {
      EXPECT_TRUE(std::isnan(m2.returnHWChi2()));
    } else if (c.hwChi2 >= 0) {
      EXPECT_NEAR(m2.returnHWChi2(), c.hwChi2, 1e-5);
    }
  }
}

// A negative code must count exactly as the missing code 0 does.
TEST(Marker, NegativeCodeIsMissing) {
  Marker2 a(Codes{2, 3, 1, -2, 2}, "a", "1", 1, 0);
  Marker2 b(Codes{2, 3, 1, 0, 2}, "b", "1", 1, 0);
  EXPECT_EQ(a.returnMajor(), b.returnMajor());
  EXPECT_EQ(a.returnMajorProb(), b.returnMajorProb());
  EXPECT_EQ(a.returnCallRate(), b.returnCallRate());
  EXPECT_EQ(a.returnHWChi2(), b.returnHWChi2());
}

TEST(Marker, TextConstructors) {
  const std::vector<std::string> nuc = {"AA", "AG", "NN", "GG", "AA"};
  Marker g(nuc, 'G', "rs1", "X", 500);
  // The 'G' coding is expected to give AA 2, AG 1, NN 0 and GG 5; two AA, one AG and one GG give
  // majorProb (4 + 1) / 8.
  EXPECT_EQ(g.returnGenotypes(), (Codes{2, 1, 0, 5, 2}));
  EXPECT_EQ(g.returnMarkerLocus(), 0);
  EXPECT_EQ(g.returnMarkerID(), "rs1");
  EXPECT_EQ(g.returnMarkerChr(), "X");
  EXPECT_EQ(g.returnMarkerPosition(), 500);
  EXPECT_EQ(g.returnMajor(), 2);
  EXPECT_FLOAT_EQ(g.returnMajorProb(), 5.0f / 8);

  Marker a(std::vector<std::string>{"AB", "BB", "BB"}, 'A', "rs2", "2", 7, 9);
  EXPECT_EQ(a.returnGenotypes(), (Codes{1, 3, 3}));
  EXPECT_EQ(a.returnMarkerLocus(), 9);
  EXPECT_EQ(a.returnMajor(), 3);

  // An unknown coding letter gives no codes, and the marker then derives as an empty one.
  Marker x(nuc, 'X', "rs3", "1", 1);
  EXPECT_TRUE(x.returnGenotypes().empty());
  EXPECT_EQ(x.returnMajor(), 1);
  EXPECT_FALSE(x.returnBiAllelic());
}

TEST(Marker, LocusSetterAndCopies) {
  Marker2 m(Codes{2, 1, 3}, "m", "1", 4, 0);
  Marker2 copy = m;
  // Copies are independent: the locus changes only on m, while the derived values stay equal.
  m.setMarkerLocus(12);
  EXPECT_EQ(m.returnMarkerLocus(), 12);
  EXPECT_EQ(copy.returnMarkerLocus(), 0);
  EXPECT_EQ(m.returnMajorProb(), copy.returnMajorProb());
  EXPECT_EQ(m.returnHWChi2(), copy.returnHWChi2());
  std::vector<Marker2> v{m, copy};
  EXPECT_EQ(v[0].returnMarkerLocus(), 12);
  EXPECT_EQ(v[1].returnGenotypes(), m.returnGenotypes());
}

}  // namespace tavix
