#include "stats/kwfast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "stats/kwfun.h"

namespace tavix {

namespace {

// Random vectors shaped like real data: few distinct values (ties), missing codes,
// several homozygous classes, sometimes a single group or one shared value.
struct Draw {
  std::vector<double> values;
  std::vector<short> codes;
};

Draw draw(std::mt19937& rng) {
  std::uniform_int_distribution<int> size(0, 60), levels(1, 12), classes(1, 5), style(0, 9);
  const int n = size(rng);
  const int nLevels = levels(rng), nClasses = classes(rng), s = style(rng);
  Draw d;
  std::normal_distribution<double> gauss(0, 3);
  for (int i = 0; i < n; ++i) {
    double v = s < 3 ? std::floor(gauss(rng) * nLevels) / nLevels
                     : static_cast<double>(static_cast<int>(rng() % nLevels));
    if (s == 9) v = 2.5;
    if (s == 8 && i % 7 == 0) v = -0.0;
    d.values.push_back(v);
    short c = static_cast<short>(rng() % (nClasses + 1));  // 0 missing, 1 het, 2.. homozygous
    if (s == 7 && c > 1) c = static_cast<short>(c + 40);   // codes in the upper slots
    if (s == 6 && c == 2) c = -1;                          // negative codes group too
    if (s == 5 && c == 3) c = 500;                         // beyond the fast slots
    d.codes.push_back(c);
  }
  return d;
}

double fastP(const Draw& d, KwRankedGene& g, std::string& printed) {
  kwRankGene(d.values, g);
  testing::internal::CaptureStdout();
  const double p = kwTestRanked(g, d.codes);
  printed = testing::internal::GetCapturedStdout();
  return p;
}

}  // namespace

TEST(KwFast, BitIdenticalToReference) {
  std::mt19937 rng(20240611);
  KwRankedGene g;
  int failures = 0;
  for (int iter = 0; iter < 20000; ++iter) {
    const Draw d = draw(rng);
    testing::internal::CaptureStdout();
    const double want = kruskalwallis(d.values, d.codes);
    const std::string wantText = testing::internal::GetCapturedStdout();
    std::string gotText;
    const double got = fastP(d, g, gotText);
    ASSERT_EQ(got, want) << "iteration " << iter;
    ASSERT_EQ(gotText, wantText) << "iteration " << iter;
    failures += want == -1;
  }
  EXPECT_GT(failures, 100);  // the error path is exercised, not only the happy one
}

TEST(KwFast, ReusedRankingServesManyMarkers) {
  std::mt19937 rng(7);
  for (int gene = 0; gene < 50; ++gene) {
    std::vector<double> values(500);
    for (auto& v : values) v = std::round(std::normal_distribution<double>(5, 2)(rng) * 10) / 10;
    KwRankedGene g;
    kwRankGene(values, g);
    for (int marker = 0; marker < 20; ++marker) {
      std::vector<short> codes(500);
      for (auto& c : codes) c = static_cast<short>(rng() % 20 == 0 ? 0 : 1 + rng() % 3);
      EXPECT_EQ(kwTestRanked(g, codes), kruskalwallis(values, codes));
    }
  }
}

TEST(KwFast, QuietAndFallbackCases) {
  KwRankedGene g;
  kwRankGene({1, 2, 3, 4}, g);
  testing::internal::CaptureStdout();
  EXPECT_EQ(kwTestRanked(g, std::vector<short>{2, 2, 2, 0}, false), -1.0);
  EXPECT_EQ(kwTestRanked(g, std::vector<short>{1, 2}, false), -1.0);  // length differs
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(kwTestRanked(g, std::vector<short>{1, 1, 2, 2}),
            kruskalwallis({1, 2, 3, 4}, {1, 1, 2, 2}));
  // NaN values cannot be sorted: the reference answers.
  const std::vector<double> withNan = {1, NAN, 3, 4, 2};
  const std::vector<short> codes = {1, 2, 1, 2, 2};
  kwRankGene(withNan, g);
  EXPECT_TRUE(g.plainOnly);
  EXPECT_EQ(kwTestRanked(g, codes), kruskalwallis(withNan, codes));
}

TEST(KwFast, VeryManySamplesUseWideSums) {
  // Beyond 2^19 samples the packed per-class words would overflow: the wide sums answer.
  const size_t n = (size_t{1} << 19) + 5;
  std::vector<double> values(n);
  std::vector<short> codes(n);
  double r1 = 0, r2 = 0;
  long long n1 = 0, n2 = 0, N = 0;
  for (size_t i = 0; i < n; ++i) {
    values[i] = static_cast<double>(n - i);  // rank n - i
    codes[i] = static_cast<short>(i % 7 == 0 ? 0 : i % 3 == 0 ? 2 : 1);
  }
  // Ranks among participants, counted from the smallest value (the last index).
  long long rank = 0;
  for (size_t j = n; j-- > 0;) {
    if (codes[j] == 0) continue;
    ++rank;
    ++N;
    if (codes[j] == 1) {
      r1 += static_cast<double>(rank);
      ++n1;
    } else {
      r2 += static_cast<double>(rank);
      ++n2;
    }
  }
  const double S = r1 * r1 / static_cast<double>(n1) + r2 * r2 / static_cast<double>(n2);
  KwRankedGene g;
  kwRankGene(values, g);
  EXPECT_EQ(kwTestRanked(g, codes), kwPvalue(S, 0, N, 2));
}

}  // namespace tavix

namespace tavix {

// The packed kernel equals the short one bit for bit: ties, missing calls, negative and
// out-of-slot codes, wide markers, odd sample counts.
TEST(KwFast, PackedEqualsShortCodes) {
  std::mt19937 rng(2727);
  const size_t sizes[] = {1, 3, 63, 65, 255, 257};
  KwRankedGene g;
  for (int trial = 0; trial < 600; ++trial) {
    const size_t n = sizes[trial % 6] + (trial < 300 ? 0 : rng() % 9);
    std::vector<double> values(n);
    const int levels = 1 + static_cast<int>(rng() % 20);
    for (double& v : values) v = static_cast<double>(rng() % levels) * 0.5;
    if (trial % 50 == 7) values[n / 2] = NAN;
    kwRankGene(values, g);
    for (int m = 0; m < 8; ++m) {
      std::vector<short> pool = {0, 1, 2, 3, -1, 23, 24, -9, 4, 0, 1, 2};
      std::shuffle(pool.begin(), pool.end(), rng);
      const int kinds = 1 + static_cast<int>(rng() % 5);
      std::vector<short> codes(n);
      for (short& c : codes) c = pool[rng() % kinds];
      const KwStat want = kwStatRanked(g, codes);
      const KwStat got = kwStatRanked(g, PackedCodes(codes));
      ASSERT_EQ(got.ok, want.ok) << trial;
      ASSERT_EQ(got.df, want.df) << trial;
      if (want.ok) { ASSERT_EQ(std::memcmp(&got.H, &want.H, sizeof got.H), 0) << trial; }
    }
  }
}

}  // namespace tavix
