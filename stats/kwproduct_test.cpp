#include "stats/kwproduct.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "stats/kwproduct_testdata.h"

namespace tavix {

namespace {

// Random rows (dense, sparse, empty, full) and vectors of twice-ranks with ties and a few
// unusable ones; the vector kernel, the plain loops and a direct sum in 64 bits agree.
template <class Real>
void expectProductsAgree(std::mt19937& rng, size_t n, size_t rows, size_t vectors) {
  const size_t words = (n + 63) / 64;
  const std::vector<uint64_t> bits = randomIndicatorRows(rng, n, rows, words);
  std::vector<Real> twice;
  std::vector<char> usable;
  randomTwiceRanks(rng, n, vectors, twice, usable);
  KwIntegerProduct product;
  product.setRows(bits.data(), rows, words, n);
  product.setVectors(twice.data(), usable.data(), vectors, n);
  std::vector<Real> plain(vectors * rows, -1), fast(vectors * rows, -1);
  product.multiply(plain.data(), true);
  product.multiply(fast.data(), false);
  for (size_t v = 0; v < vectors; ++v) {
    for (size_t r = 0; r < rows; ++r) {
      int64_t want = 0;
      int64_t members = 0;
      for (size_t i = 0; i < n; ++i) {
        if (!((bits[r * words + i / 64] >> (i % 64)) & 1)) continue;
        ++members;
        if (usable[v]) want += static_cast<int64_t>(twice[v * n + i]);
      }
      // An unusable vector counts as all n + 1: its sums are never read.
      if (!usable[v]) want = members * static_cast<int64_t>(n + 1);
      const size_t at = v * rows + r;
      ASSERT_EQ(plain[at], static_cast<Real>(want)) << "n " << n << " v " << v << " r " << r;
      ASSERT_EQ(std::memcmp(&plain[at], &fast[at], sizeof(Real)), 0)
          << "n " << n << " v " << v << " r " << r;
    }
  }
}

}  // namespace

TEST(KwIntegerProduct, VectorKernelEqualsPlainLoops) {
  std::mt19937 rng(27031);
  for (size_t n : {1, 2, 3, 63, 64, 65, 255, 257, 500, 600}) {
    for (size_t rows : {1, 15, 16, 17, 32, 33, 70}) {
      const size_t vectors = 1 + rng() % 30;
      expectProductsAgree<float>(rng, n, rows, vectors);
      expectProductsAgree<double>(rng, n, rows, vectors);
    }
  }
}

TEST(KwIntegerProduct, ExactAtTheLargestSampleCount) {
  // Every sum near n(n + 1) and every centred twice-rank at the edge of 16 bits.
  std::mt19937 rng(4099);
  expectProductsAgree<double>(rng, kKwIntegerSamples, 5, 13);
  expectProductsAgree<float>(rng, 4095, 40, 13);
}

}  // namespace tavix
