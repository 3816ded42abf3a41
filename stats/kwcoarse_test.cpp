#include "stats/kwcoarse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "stats/kwproduct_testdata.h"

namespace tavix {

namespace {

// Random rows (dense, sparse, empty, full) and vectors of twice-ranks with ties and a few
// unusable ones: the vector kernel and the plain loops give the same box tops, and each top
// less its deficit is the exact sum, within the width of the box.
void expectExactSums(std::mt19937& rng, size_t n, size_t rows, size_t vectors) {
  const size_t words = (n + 63) / 64;
  const std::vector<uint64_t> bits = randomIndicatorRows(rng, n, rows, words);
  std::vector<float> twice;
  std::vector<char> usable;
  randomTwiceRanks(rng, n, vectors, twice, usable);
  KwCoarseProduct product;
  product.setRows(bits.data(), rows, words, n);
  std::vector<float> plain(vectors * rows, -1), fast(vectors * rows, -1);
  // Two blocks of vectors in turn, as the parts of a block of genes: the second time each
  // is taken as packed.
  for (int pass = 0; pass < 2; ++pass) {
    product.setVectors(11, twice.data(), usable.data(), vectors, n);
    product.multiply(plain.data(), true);
    std::vector<char> none(vectors, 0);
    product.setVectors(12, twice.data(), none.data(), vectors, n);
  }
  product.setVectors(11, twice.data(), usable.data(), vectors, n);
  product.multiply(fast.data(), false);
  for (size_t v = 0; v < vectors; ++v) {
    if (!usable[v]) continue;
    for (size_t r = 0; r < rows; ++r) {
      int64_t want = 0, members = 0;
      for (size_t i = 0; i < n; ++i) {
        if (!((bits[r * words + i / 64] >> (i % 64)) & 1)) continue;
        ++members;
        want += static_cast<int64_t>(twice[v * n + i]);
      }
      const size_t at = v * rows + r;
      ASSERT_EQ(std::memcmp(&plain[at], &fast[at], sizeof(float)), 0)
          << "n " << n << " v " << v << " r " << r;
      const int64_t deficit = product.deficit(v, &bits[r * words]);
      ASSERT_EQ(static_cast<int64_t>(plain[at]) - deficit, want)
          << "n " << n << " v " << v << " r " << r;
      ASSERT_GE(deficit, 0);
      ASSERT_LE(deficit, product.width(members));
    }
  }
}

}  // namespace

TEST(KwCoarseProduct, BoxTopsLessDeficitsAreTheExactSums) {
  std::mt19937 rng(27033);
  for (size_t n :
       {1, 2, 3, 4, 5, 63, 64, 65, 127, 128, 255, 257, 500, 511, 512, 600, 1023, 1024, 2047}) {
    for (size_t rows : {1, 16, 17, 33, 70}) expectExactSums(rng, n, rows, 1 + rng() % 20);
  }
  for (int k = 0; k < 10; ++k)
    expectExactSums(rng, 1 + rng() % 600, 1 + rng() % 80, 1 + rng() % 30);
}

TEST(KwCoarseProduct, ShiftKeepsEveryTwiceRankInAByte) {
  for (size_t n : {size_t{1}, size_t{127}, size_t{128}, size_t{500}, size_t{2047}}) {
    const int shift = KwCoarseProduct::shiftFor(n);
    EXPECT_LE((2 * n) >> shift, 255u) << n;
    if (shift > 0) { EXPECT_GT((2 * n) >> (shift - 1), 255u) << n; }
  }
}

}  // namespace tavix
