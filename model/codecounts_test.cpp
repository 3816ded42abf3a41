#include "model/codecounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace tavix {

// Random codes with ties, 0, negative codes, codes past the arrays and more than three
// kinds (kept whole): the packed counts equal the reference's.
TEST(CodeCounts, PackedEqualsPlain) {
  std::mt19937 rng(2701);
  const std::vector<short> sizes = {0,  1,   2,   3,   4,   5,   63,  64,
                                    65, 251, 252, 253, 255, 256, 257, 300};
  for (int trial = 0; trial < 3000; ++trial) {
    const size_t n = trial < static_cast<int>(sizes.size()) ? static_cast<size_t>(sizes[trial])
                                                            : rng() % 301;
    std::vector<short> pool = {0, 1, 2, 3, 4, 63, 64, 100, 300, -1, -5, 2, 3};
    std::shuffle(pool.begin(), pool.end(), rng);
    const int kinds = 1 + static_cast<int>(rng() % 5);
    std::vector<short> codes(n);
    for (short& c : codes) c = pool[rng() % kinds];
    const CodeCounts want = countCodesPlain(codes.data(), n);
    const CodeCounts got = countCodes(PackedCodes(codes));
    ASSERT_EQ(got.n, want.n) << trial;
    ASSERT_EQ(got.h, want.h) << trial;
    ASSERT_EQ(got.majorCount, want.majorCount) << trial;
    ASSERT_EQ(got.major, want.major) << trial;
  }
}

// A class count past a byte's range (all samples one code) is carried, not wrapped.
TEST(CodeCounts, LongRunsOfOneCode) {
  for (size_t n : {252u, 253u, 1000u, 4099u}) {
    std::vector<short> codes(n, 2);
    codes[n / 2] = 1;
    const CodeCounts c = countCodes(PackedCodes(codes));
    EXPECT_EQ(c.n, static_cast<long long>(n));
    EXPECT_EQ(c.h, 1);
    EXPECT_EQ(c.majorCount, static_cast<long long>(n - 1));
    EXPECT_EQ(c.major, 2);
  }
}

}  // namespace tavix
