#include "stats/permrng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <vector>

namespace tavix {

TEST(PermRng, SplitMixAndStreamsAreTheDocumentedOnes) {
  // First SplitMix64 output from state 0, as published with the generator.
  EXPECT_EQ(splitMix64Mix(0x9E3779B97F4A7C15ull), 0xE220A8397B1DCDAFull);
  // Output files depend on these streams: any change here changes every -pout table.
  Xoshiro256ss a = geneStream(1, 0), b = geneStream(1, 0), c = geneStream(1, 1),
               d = geneStream(2, 0);
  const uint64_t first = a.next();
  EXPECT_EQ(first, b.next());
  EXPECT_NE(first, c.next());
  EXPECT_NE(first, d.next());
  std::array<int, 10> perm;
  std::iota(perm.begin(), perm.end(), 0);
  Xoshiro256ss s = geneStream(1, 5);
  fisherYates(perm.data(), perm.size(), s);
  EXPECT_EQ(perm, (std::array<int, 10>{9, 4, 8, 5, 0, 6, 2, 3, 7, 1}));
}

TEST(PermRng, BoundedDrawsAreInRangeAndUniform) {
  Xoshiro256ss r(7);
  for (uint64_t bound :
       {uint64_t{1}, uint64_t{2}, uint64_t{3}, (uint64_t{1} << 63) + 1, ~uint64_t{0}})
    for (int i = 0; i < 1000; ++i) EXPECT_LT(r.below(bound), bound);
  constexpr int kBins = 7, kDraws = 70000;
  std::array<int, kBins> count{};
  for (int i = 0; i < kDraws; ++i) ++count[r.below(kBins)];
  double chi2 = 0;
  for (int c : count) chi2 += (c - kDraws / kBins) * (c - kDraws / kBins) / double(kDraws / kBins);
  EXPECT_LT(chi2, 16.81);  // 1 % point of chi-square with 6 degrees of freedom
}

TEST(PermRng, ShuffleGivesEveryOrderEquallyOften) {
  Xoshiro256ss r(11);
  std::map<std::array<int, 4>, int> seen;
  constexpr int kShuffles = 240000;
  for (int i = 0; i < kShuffles; ++i) {
    std::array<int, 4> a{0, 1, 2, 3};
    fisherYates(a.data(), a.size(), r);
    ++seen[a];
  }
  ASSERT_EQ(seen.size(), 24u);
  double chi2 = 0;
  const double want = kShuffles / 24.0;
  for (const auto& [order, c] : seen) chi2 += (c - want) * (c - want) / want;
  EXPECT_LT(chi2, 41.64);  // 1 % point with 23 degrees of freedom
  // Zero and one elements are left alone.
  int one = 5;
  fisherYates(&one, 1, r);
  fisherYates(&one, 0, r);
  EXPECT_EQ(one, 5);
}

}  // namespace tavix
