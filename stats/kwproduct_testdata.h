// Random inputs for the tests of the products: indicator rows and twice-rank vectors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace tavix {

// rows bitsets of `words` words over n samples, each dense, sparse, empty or full.
inline std::vector<uint64_t> randomIndicatorRows(std::mt19937& rng, size_t n, size_t rows,
                                                 size_t words) {
  std::vector<uint64_t> bits(rows * words, 0);
  for (size_t r = 0; r < rows; ++r) {
    const unsigned style = rng() % 4;
    for (size_t i = 0; i < n; ++i) {
      const bool on = style == 0 ? rng() % 2 : style == 1 ? rng() % 17 == 0 : style == 2;
      if (on) bits[r * words + i / 64] |= uint64_t{1} << (i % 64);
    }
  }
  return bits;
}

// vectors of n twice-ranks from 1 to 2n (extremes, ties, anything between), about one in
// seven marked unusable.
template <class Real>
void randomTwiceRanks(std::mt19937& rng, size_t n, size_t vectors, std::vector<Real>& twice,
                      std::vector<char>& usable) {
  twice.assign(vectors * n, 0);
  usable.assign(vectors, 0);
  for (size_t v = 0; v < vectors; ++v) {
    usable[v] = rng() % 7 != 0;
    const unsigned style = rng() % 3;
    for (size_t i = 0; i < n; ++i) {
      const size_t t = style == 0 ? 1 + rng() % (2 * n) : style == 1 ? n + 1 : (i % 2 ? 1 : 2 * n);
      twice[v * n + i] = static_cast<Real>(t);
    }
  }
}

}  // namespace tavix
