/*
 * Tests the r² bin edges, and checks LeadLD against a direct computeLD on a generated located
 * marker table. The second test writes a tab-separated table of 40 markers by 60 samples to a
 * temporary file. It wants every even marker and one absent name, then compares each bin with the
 * bin of computeLD using measure 'R'. Finally it checks the error line printed when the lead
 * itself has no row.
 */
#include "plot/regionld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "model/marker.h"
#include "stats/ldestimate.h"
#include "util/capture_testutil.h"

namespace tavix {

namespace {

// Marker names built by appending (GCC 12 warns wrongly on "m" + std::to_string).
std::string name(int m) {
  std::string s = "m";
  s += std::to_string(m);
  return s;
}

}  // namespace

TEST(R2Bin, EdgesBelongToTheUpperBin) {
  const struct {
    double r2;
    int bin;
  } cases[] = {{1, 0},   {0.8, 0},  {0.7999, 1}, {0.6, 1},           {0.4, 2},
               {0.2, 3}, {0.19, 4}, {0, 4},      {NAN, kNoGenotypes}};
  for (const auto& c : cases) EXPECT_EQ(r2Bin(c.r2), c.bin) << c.r2;
}

TEST(LeadLD, TheEstimateOfLdloci) {
  // Random markers, some copies of the lead with noise: r² over the whole range.
  std::mt19937 rng(28);
  const int samples = 60, markers = 40;
  std::vector<std::vector<short>> codes(markers, std::vector<short>(samples));
  for (int m = 0; m < markers; ++m)
    for (int i = 0; i < samples; ++i)
      codes[m][i] = m > 0 && rng() % markers > static_cast<unsigned>(m)
                        ? codes[0][i]
                        : static_cast<short>(rng() % 4);  // 0 missing, 1 het, 2 and 3
  const std::string path = ::testing::TempDir() + "regionld.lmar";
  {
    std::ofstream out(path, std::ios::binary);
    out << "Marker\tChr\tPosition\tLocus";
    for (int i = 0; i < samples; ++i) out << "\ts" << i;
    for (int m = 0; m < markers; ++m) {
      out << "\nm" << m << "\t1\t" << 100 * (m + 1) << '\t' << m;
      for (short c : codes[m]) out << '\t' << c;
    }
    out << '\n';
  }
  LeadLD ld;
  for (int m = 0; m < markers; m += 2) ld.want(name(m));
  ld.want("absent");
  ASSERT_TRUE(ld.estimate(path, "m0"));
  const Marker lead(codes[0], "m0", "1", 100, 0);
  for (int m = 0; m < markers; m += 2) {
    const Marker other(codes[m], name(m), "1", 100 * (m + 1), m);
    EXPECT_EQ(ld.bin(name(m)), r2Bin(computeLD(lead, other, 'R'))) << m;
  }
  // The lead paired with itself is expected in the top bin.
  EXPECT_EQ(ld.bin("m0"), 0);
  EXPECT_EQ(ld.bin("absent"), kNoGenotypes);
  // m1 is in the table but was never wanted, so bin gives kNoGenotypes instead of an r².
  EXPECT_EQ(ld.bin("m1"), kNoGenotypes);  // not asked for

  LeadLD noLead;
  noLead.want("gone");
  // The table holds no marker named gone, so estimate must fail with the lead message.
  const std::string console = captureCout([&] { EXPECT_FALSE(noLead.estimate(path, "gone")); });
  EXPECT_EQ(console, "\nERROR: The lead marker gone has no genotypes in " + path + ".\n");
}

}  // namespace tavix
