/*
 * Tests the shared mapping pieces against exact expected output: the sample-count check and its
 * error text, the marker filter at its thresholds, the cis-window edges including bounds beyond 32
 * bits, and the layout of result rows. Error text is caught by capturing standard output around
 * each check.
 */
#include "mapping/mapcommon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavix {

// M1 agrees with the genes' three values and M2 is the first to differ, so the message sets M2
// against the first gene, G1.
TEST(MapCommon, SampleCountCheckNamesFirstDifference) {
  const std::vector<Gene> genes = {Gene({1, 2, 3}, "G1"), Gene({1, 2, 3}, "G2")};
  std::vector<Marker2> markers = {Marker2(std::vector<short>{1, 2, 2}, "M1", "1", 1, 0),
                                  Marker2(std::vector<short>{1, 2}, "M2", "1", 1, 0)};
  testing::internal::CaptureStdout();
  EXPECT_FALSE(checkSampleCounts(genes, markers));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: Marker M2 has 2 genotype codes, but gene G1 has 3 expression values.\n");
  // With no markers, the genes are compared with each other, the first gene G1 giving the
  // reference count.
  const std::vector<Gene> uneven = {Gene({1, 2, 3}, "G1"), Gene({1}, "G2")};
  testing::internal::CaptureStdout();
  EXPECT_FALSE(checkSampleCounts(uneven, {}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: Gene G2 has 1 expression values, but gene G1 has 3 expression values.\n");
  testing::internal::CaptureStdout();
  // With no genes, the first marker M1 gives the reference count.
  EXPECT_FALSE(checkSampleCounts(std::vector<Gene>{}, markers));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: Marker M2 has 2 genotype codes, but marker M1 has 3 genotype codes.\n");
  // Dropping M2 leaves three codes against three values each, so the check passes; two empty lists
  // pass as well.
  markers.pop_back();
  EXPECT_TRUE(checkSampleCounts(genes, markers));
  EXPECT_TRUE(checkSampleCounts(std::vector<Gene>{}, {}));
}

TEST(MapCommon, FiltersPassAtEquality) {
  // Codes 2, 2, 3, 1, 0: call rate 0.8, minor-allele frequency 0.375, chi-square ~0.871.
  const Marker2 m(std::vector<short>{2, 2, 3, 1, 0}, "m", "1", 1, 0);
  // Thresholds equal to the marker's own values pass, since markerPasses compares with >= and <=.
  EXPECT_TRUE(markerPasses(m, m.returnCallRate(), m.returnMinorProb(), m.returnHWChi2()));
  // nextafter moves the bound one float step past the marker's value, so this comparison fails
  // while the other two bounds are loose.
  EXPECT_FALSE(markerPasses(m, std::nextafter(m.returnCallRate(), 2.0f), 0, 10));
  EXPECT_FALSE(markerPasses(m, 0, std::nextafter(m.returnMinorProb(), 2.0f), 10));
  EXPECT_FALSE(markerPasses(m, 0, 0, std::nextafter(m.returnHWChi2(), 0.0f)));
  const Marker2 mono(std::vector<short>{2, 2, 2}, "mono", "1", 1, 0);
  // All codes equal: the marker fails even at thresholds of zero, zero and 1e30.
  EXPECT_FALSE(markerPasses(mono, 0, 0, 1e30f));
}

TEST(MapCommon, CisWindowEdges) {
  Gene g({}, "G");
  g.setGenePosition("1", 100000, 120000);
  struct Case {
    const char* chr;
    int pos;
    bool cis;
  };
  // Gene 100000..120000 with window 50000 gives [50000, 170000], both ends inclusive, so 49999 and
  // 170001 fall outside; "01" differs from "1" because chromosome texts compare exactly.
  const Case cases[] = {{"1", 49999, false},  {"1", 50000, true},   {"1", 170000, true},
                        {"1", 170001, false}, {"2", 100000, false}, {"01", 100000, false}};
  for (const auto& c : cases)
    EXPECT_EQ(isCisPair(g, Marker2(std::vector<short>{1}, "m", c.chr, c.pos, 0), 50000), c.cis)
        << c.chr << ":" << c.pos;
  // Windows that would overflow 32-bit bounds still cover what they should.
  g.setGenePosition("1", 2000000000, 2100000000);
  // End 2100000000 plus the window would overflow int; in 64 bits hi is 4247483647 and lo is
  // -147483647, so position 2147483647 lies inside.
  EXPECT_TRUE(isCisPair(g, Marker2(std::vector<short>{1}, "m", "1", 2147483647, 0), 2147483647));
  g.setGenePosition("1", -100, 5);
  // Start -100 minus 2147483647 gives lo -2147483747, below the smallest int, so position
  // -2147483648 lies inside.
  EXPECT_TRUE(
      isCisPair(g, Marker2(std::vector<short>{1}, "m", "1", -2147483647 - 1, 0), 2147483647));
}

TEST(MapCommon, ResultRowLayout) {
  Gene g({}, "G1");
  g.setGenePosition("7", 1, 2);
  const Marker2 m(std::vector<short>{1}, "rs9", "7", 123456789, 42);
  std::string buf = kResultHeader;
  // P-values are written to six significant digits: 1.38879e-11 stays, 0.1213037 becomes 0.121304,
  // and -1 is written as -1.
  appendResultRow(buf, g, m, 1.38879e-11);
  appendResultRow(buf, g, m, -1);
  appendResultRow(buf, g, m, 0.1213037);
  EXPECT_EQ(buf,
            "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval"
            "\nG1\t7\trs9\t7\t123456789\t42\t1.38879e-11"
            "\nG1\t7\trs9\t7\t123456789\t42\t-1"
            "\nG1\t7\trs9\t7\t123456789\t42\t0.121304");
}

}  // namespace tavix
