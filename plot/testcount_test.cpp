/*
 * Tests that thresholdText writes the shortest form of a threshold up to three digits, without
 * exponent padding or a plus sign. Also tests testsBehind's choice between the -ntests value and
 * the table's count, and its error line.
 */
#include "plot/testcount.h"

#include <gtest/gtest.h>

#include "util/capture_testutil.h"

namespace tavix {

// 0.05 / 270000 is 1.85185…e-7, which three digits cannot give back exactly, so it stops at
// "1.85e-7". 1e10 prints as "1e+10" and loses its plus sign.
TEST(ThresholdText, AsAReaderWritesIt) {
  const struct {
    double p;
    const char* text;
  } cases[] = {{0.001, "0.001"},
               {1e-5, "1e-5"},
               {1e-8, "1e-8"},
               {5e-8, "5e-8"},
               {0.05, "0.05"},
               {1e-300, "1e-300"},
               {0.05 / 270000, "1.85e-7"},
               {2.5e-6, "2.5e-6"},
               {1, "1"},
               {1e10, "1e10"}};
  for (const auto& c : cases) EXPECT_EQ(thresholdText(c.p), c.text) << c.p;
}

TEST(TestsBehind, GivenOrTheTablesOwn) {
  PlotSettings s;
  long long tests = 0;
  EXPECT_TRUE(testsBehind(s, 12, "t.res", tests));
  EXPECT_EQ(tests, 12);
  // The largest long long is accepted as it is, because it is not below 12.
  s.ntests = {9223372036854775807LL, "9223372036854775807"};
  EXPECT_TRUE(testsBehind(s, 12, "t.res", tests));
  EXPECT_EQ(tests, 9223372036854775807LL);
  s.ntests = {11, "11"};
  const std::string console = captureCout(
      [&] { EXPECT_FALSE(testsBehind(s, 12, "t.res", tests)); });
  EXPECT_EQ(console, "ERROR: -ntests 11 is smaller than the 12 p-values in t.res.\n");
}

}  // namespace tavix
