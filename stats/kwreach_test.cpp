/*
 * Runs KwReachBatch::reaches and kwNotBelowLine twice on identical input, once allowed vector
 * instructions and once forced plain. On a processor with neither AVX2 nor AVX-512, both runs take
 * the plain loops and the comparisons hold trivially.
 */
#include "stats/kwreach.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace tavix {

namespace {

// memcmp compares raw bits, so unlike == it tells −0.0 from 0.0 and treats two identical NaNs as
// equal.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// The vector loops against the plain ones on random boxes: every reach, tie factor and
// centre bit for bit, the same highest entry, and the same markers left by a line; entry
// counts around the vector widths, adjacent rows and scattered ones.
TEST(KwReachBatch, VectorLoopsEqualThePlainOnes) {
  // The fixed seed makes every run draw the same batches.
  std::mt19937_64 rng(8101);
  for (size_t count : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 40, 101}) {
    for (int round = 0; round < 4; ++round) {
      const uint32_t n = 3 + static_cast<uint32_t>(rng() % 300);
      const bool adjacent = round % 2 == 0;
      // Scattered rows are drawn below 4·count + 6, so row + 1 stays inside. Adjacent rows 2i
      // leave room for the wide loads of eight or sixteen floats, whose last float is at most
      // 2·count − 1.
      std::vector<float> product(4 * count + 8);
      KwReachBatch batch;
      for (size_t i = 0; i < count; ++i) {
        uint32_t size[3];
        const uint32_t missing = static_cast<uint32_t>(rng() % 4);
        size[0] = 1 + static_cast<uint32_t>(rng() % (n / 3 + 1));
        size[1] = 1 + static_cast<uint32_t>(rng() % (n / 3 + 1));
        size[2] = 1 + static_cast<uint32_t>(rng() % (n / 3 + 1));
        const uint32_t N = size[0] + size[1] + size[2];
        const KwBound b(3, size, missing, kwScale(N), 1.5);
        // Even rounds place entry i at row 2i, so entries are adjacent and the single-load paths
        // run. Odd rounds scatter rows, possibly repeating them, and mostly take the gathers.
        const uint32_t row = adjacent ? static_cast<uint32_t>(2 * i)
                                      : static_cast<uint32_t>(rng() % (4 * count + 6));
        // Sums near and far from their means.
        product[row] = static_cast<float>(rng() % (2 * size[0] * (N + 1) + 1));
        product[row + 1] = static_cast<float>(rng() % (2 * size[1] * (N + 1) + 1));
        batch.add(row, b);
      }
      const int64_t ties = static_cast<int64_t>(rng() % 5000);
      std::vector<double> reachA(count), tieA(count), centreA(count);
      std::vector<double> reachB(count), tieB(count), centreB(count);
      size_t atA = 99, atB = 99;
      // Round 3 starts highest at 1e300 rather than −infinity, so at may stay 99, and both paths
      // must agree on that too.
      const double start = round == 3 ? 1e300 : -std::numeric_limits<double>::infinity();
      double highA = start, highB = start;
      batch.reaches(product.data(), ties, false, reachA.data(), tieA.data(), centreA.data(), atA,
                    highA);
      batch.reaches(product.data(), ties, true, reachB.data(), tieB.data(), centreB.data(), atB,
                    highB);
      ASSERT_EQ(atA, atB) << count;
      ASSERT_TRUE(sameBits(highA, highB)) << count;
      for (size_t i = 0; i < count; ++i) {
        ASSERT_TRUE(sameBits(reachA[i], reachB[i])) << count << " " << i;
        ASSERT_TRUE(sameBits(tieA[i], tieB[i])) << count << " " << i;
        ASSERT_TRUE(sameBits(centreA[i], centreB[i])) << count << " " << i;
      }
      // With line −infinity and a tie factor of at least 1e-3, rhs is −infinity, nothing is below,
      // and every entry except skip is kept.
      for (double line : {-std::numeric_limits<double>::infinity(), 0.5, 2.0, 6.0, 20.0}) {
        // Half the cases skip a random entry; the rest pass count, which matches no index.
        const size_t skip = count > 0 && rng() % 2 ? rng() % count : count;
        std::vector<uint32_t> keptA(count + 8), keptB(count + 8);
        const size_t a = kwNotBelowLine(reachA.data(), tieA.data(), count, line, skip, 5, false,
                                        keptA.data());
        // Both runs filter reachA, already shown equal to reachB, so only the filtering loops
        // differ.
        const size_t b = kwNotBelowLine(reachA.data(), tieA.data(), count, line, skip, 5, true,
                                        keptB.data());
        ASSERT_EQ(a, b) << count << " line " << line;
        for (size_t k = 0; k < a; ++k) ASSERT_EQ(keptA[k], keptB[k]);
        for (size_t k = 0; k < a; ++k) ASSERT_NE(keptA[k], 5 + skip);
      }
    }
  }
}

}  // namespace tavix
