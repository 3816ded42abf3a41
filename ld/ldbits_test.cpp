/*
 * Checks that LDBits gives bit for bit what computeLD gives, over 400 random marker pairs, in both
 * orders, and for R, D and an unknown measure letter.
 */
#include "ld/ldbits.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/marker.h"
#include "stats/ldestimate.h"

namespace tavix {

// The bit-mask table must give exactly what computeLD gives.
TEST(LDBits, IdenticalToComputeLD) {
  std::mt19937 rng(99);
  for (int round = 0; round < 400; ++round) {
    // Sample counts of 1 to 200 cross the 64-bit word boundaries of the masks.
    const int samples = 1 + static_cast<int>(rng() % 200);  // across word boundaries
    auto randomMarker = [&](int size, const std::vector<short>* like) {
      std::vector<short> codes(size);
      const int classes = 1 + static_cast<int>(rng() % 4);  // up to codes 2..5
      for (int k = 0; k < size; ++k) {
        const int r = static_cast<int>(rng() % 100);
        // About 70% of the second marker's codes copy the first marker's, so the pairs are
        // correlated and not only near zero.
        if (like && k < static_cast<int>(like->size()) && r < 70)
          codes[k] = (*like)[k];  // linked to the other marker
        else if (r < 8)
          codes[k] = static_cast<short>(-static_cast<int>(rng() % 3));  // missing, also < 0
        else codes[k] = static_cast<short>(1 + rng() % (classes + 1));
      }
      return Marker(codes, "m", "1", 1);
    };
    const Marker a = randomMarker(samples, nullptr);
    // Every tenth round gives the second marker one more sample, so the size-mismatch path must
    // agree as well.
    const int other = round % 10 == 0 ? samples + 1 : samples;
    const std::vector<short> aCodes = a.returnGenotypes();
    const Marker b = randomMarker(other, &aCodes);
    const LDBits ba(a), bb(b);
    for (char m : {'R', 'D', 'x'}) {
      EXPECT_EQ(computeLDBits(ba, bb, m), computeLD(a, b, m)) << "round " << round << m;
      EXPECT_EQ(computeLDBits(bb, ba, m), computeLD(b, a, m)) << "round " << round << m;
    }
  }
}

}  // namespace tavix
