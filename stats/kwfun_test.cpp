#include "stats/kwfun.h"

#include <gtest/gtest.h>

#include <cmath>

#include "stats/statfun.h"

namespace tavix {

namespace {
const char* kFailure = "\nERROR: Function error in Kruskal-Wallis one-way analysis of variance\n";

// Runs the test and returns what it printed.
std::string printedBy(const std::vector<double>& v, const std::vector<short>& c, double& p) {
  testing::internal::CaptureStdout();
  p = kruskalwallis(v, c);
  return testing::internal::GetCapturedStdout();
}
}  // namespace

TEST(KruskalWallis, WorkedValues) {
  double p;
  EXPECT_EQ(printedBy({1, 2, 3, 4}, {1, 1, 2, 2}, p), "");
  EXPECT_NEAR(p, chisqCDF(2.4, 1), 1e-15);
  EXPECT_NEAR(p, 0.121304, 1e-6);
  // A missing observation takes no rank, whatever its value.
  EXPECT_EQ(kruskalwallis({9, 1, 2, 3, 4}, {0, 1, 1, 2, 2}), p);
  EXPECT_NEAR(kruskalwallis({1, 2, 3, 4, 5, 6}, {2, 2, 1, 1, 3, 3}), std::exp(-16.0 / 7), 1e-15);
  EXPECT_NEAR(kruskalwallis({1, 2, 3, 4, 5, 6}, {2, 2, 1, 1, 3, 3}), 0.101701, 1e-6);
  EXPECT_EQ(kruskalwallis({1, 1, 2, 2}, {1, 2, 1, 2}), 1.0);
  // A negative code is a group of its own here.
  EXPECT_EQ(kruskalwallis({1, 2, 3, 4}, {-1, -1, 2, 2}), p);
}

TEST(KruskalWallis, FailuresPrintAndReturnMinusOne) {
  struct Case {
    std::vector<double> v;
    std::vector<short> c;
  };
  const Case cases[] = {
      {{1, 2, 3}, {2, 2, 2}},        // one group
      {{1, 2, 3}, {0, 0, 0}},        // nobody takes part
      {{}, {}},                      // empty
      {{5, 5, 5, 7}, {1, 2, 2, 0}},  // every participating value equal
      {{1, 2, 3}, {1, 2}},           // lengths differ
      {{1, 2}, {1, 2, 1}},
  };
  for (const auto& c : cases) {
    double p;
    EXPECT_EQ(printedBy(c.v, c.c, p), kFailure);
    EXPECT_EQ(p, -1.0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(kruskalwallis(c.v, c.c, false), -1.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

}  // namespace tavix
