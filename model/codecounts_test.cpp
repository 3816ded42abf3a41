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

namespace tavix {

// Random packed bytes, valid and spoiled, against the rule value by value: the check and
// the class counts of one pass equal a walk over every sample.
TEST(CodeCounts, PackedClassesCheckAndCountAsValueByValue) {
  std::mt19937 rng(4111);
  const size_t sizes[] = {1, 3, 4, 31, 32, 33, 63, 64, 65, 255, 256, 257, 500, 1001};
  for (int trial = 0; trial < 6000; ++trial) {
    const size_t n = trial < 14 * 4 ? sizes[trial % 14] : 1 + rng() % 1100;
    const int k = trial < 14 * 4 ? trial / 14 : static_cast<int>(rng() % 4);
    std::vector<uint8_t> bytes((n + 3) / 4);
    for (size_t i = 0; i < n; ++i)
      bytes[i / 4] = static_cast<uint8_t>(bytes[i / 4] |
                                          ((k ? rng() % (k + 1) : 0) << (2 * (i % 4))));
    const int spoil = static_cast<int>(rng() % 3);  // 0: none, 1: a value, 2: padding
    if (spoil == 1 && k < 3) {
      const size_t i = rng() % n;
      bytes[i / 4] = static_cast<uint8_t>(bytes[i / 4] |
                                          ((k + 1 + rng() % (3 - k)) << (2 * (i % 4))));
    } else if (spoil == 2 && n % 4 != 0) {
      bytes.back() = static_cast<uint8_t>(bytes.back() |
                                          (1u << (2 * (n % 4) + rng() % (8 - 2 * (n % 4)))));
    }
    bool valid = true;
    uint32_t want[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 4 * bytes.size(); ++i) {
      const int v = (bytes[i / 4] >> (2 * (i % 4))) & 3;
      valid &= v <= k && (v == 0 || i < n);
      if (i < n) ++want[v];
    }
    uint32_t got[4];
    ASSERT_EQ(countPackedClasses(bytes.data(), n, k, got), valid) << trial;
    if (!valid) continue;
    for (int c = 1; c <= 3; ++c) ASSERT_EQ(got[c], want[c]) << trial << " class " << c;
  }
}

}  // namespace tavix
