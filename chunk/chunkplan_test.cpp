#include "chunk/chunkplan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace tavix {
namespace {

// Bounds start at 0, end at the gene count and never go down.
void expectPartition(const std::vector<size_t>& b, size_t genes, int n) {
  ASSERT_EQ(b.size(), static_cast<size_t>(n) + 1);
  EXPECT_EQ(b.front(), 0u);
  EXPECT_EQ(b.back(), genes);
  for (int k = 0; k < n; ++k) EXPECT_LE(b[k], b[k + 1]);
}

TEST(ChunkPlan, FixedCases) {
  struct Case {
    std::vector<uint64_t> tests;
    int n;
    std::vector<size_t> bounds;
  };
  const Case cases[] = {
      {{}, 3, {0, 0, 0, 0}},              // no genes: every chunk empty
      {{5}, 1, {0, 1}},                   // one chunk holds everything
      {{5}, 4, {0, 0, 0, 1, 1}},          // more chunks than genes
      {{1, 1, 1, 1}, 2, {0, 2, 4}},       // even split
      {{0, 0, 0}, 3, {0, 1, 2, 3}},       // no tests: genes shared out
      {{100, 1, 1, 1, 1}, 2, {0, 1, 5}},  // a heavy gene fills its chunk
      {{1, 1, 1, 1, 100}, 2, {0, 4, 5}},
      {{0, 0, 10, 0, 0, 10, 0, 0}, 2, {0, 3, 8}},  // weightless genes follow the running total
      {{3, 3, 3}, 5, {0, 1, 1, 2, 2, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chunkBounds(c.tests, c.n), c.bounds) << "n=" << c.n << " genes=" << c.tests.size();
    for (int k = 1; k <= c.n; ++k)
      EXPECT_EQ(chunkGenes(c.tests, k, c.n), (GeneRange{c.bounds[k - 1], c.bounds[k]}));
  }
}

TEST(ChunkPlan, RandomPlansAreBalancedPartitions) {
  std::mt19937_64 rng(14);
  for (int round = 0; round < 300; ++round) {
    const size_t genes = rng() % 60;
    const int n = 1 + static_cast<int>(rng() % 20);
    std::vector<uint64_t> tests(genes);
    for (uint64_t& t : tests) t = (rng() % 4 == 0) ? 0 : rng() % 1000;
    const std::vector<size_t> b = chunkBounds(tests, n);
    expectPartition(b, genes, n);
    // A chunk exceeds its share only by genes that straddle its edges.
    uint64_t total = 0, heaviest = 0;
    for (uint64_t t : tests) total += t, heaviest = std::max(heaviest, t);
    for (int k = 0; k < n && total > 0; ++k) {
      uint64_t sum = 0;
      for (size_t i = b[k]; i < b[k + 1]; ++i) sum += tests[i];
      EXPECT_LE(sum, total / n + heaviest + 1) << "round " << round << " chunk " << k;
    }
  }
}

TEST(ChunkPlan, HugeTotalsDoNotOverflow) {
  // 1e11 tests a gene on 2e5 genes: the running total passes 2^64 / n.
  std::vector<uint64_t> tests(200000, 100000000000ull);
  const std::vector<size_t> b = chunkBounds(tests, 1000);
  expectPartition(b, tests.size(), 1000);
  for (int k = 0; k < 1000; ++k) EXPECT_EQ(b[k + 1] - b[k], 200u);
}

}  // namespace
}  // namespace tavix
