/*
 * Compares QuantileBins and RankFinder with a plain sorted copy, on p-values built to hit the edge
 * cases. It checks the kept smallest values, the exact values at chosen ranks (both middles, both
 * ends and pseudo-random ones), and that forEachBin, after the exact values, covers each remaining
 * rank once, in order, within half a bin of its true height.
 */
#include "plot/qqbins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace tavix {

namespace {

// P-values of every awkward kind: uniform, tiny, repeated, on linear bin edges, 1.
std::vector<double> awkwardPValues(size_t n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<> unit(0, 1);
  std::vector<double> p;
  for (size_t i = 0; i < n; ++i) {
    switch (rng() % 6) {
      case 0:
        // Log-uniform from 1 down to 1e-300, spreading values over the whole -log10 histogram.
        p.push_back(std::pow(10, -300 * unit(rng)));
        break;
      case 1:
        p.push_back(0.5);
        break;
      case 2:
        // k / kPBins for k in 1..kPBins lands exactly on linear bin edges, where pBin's truncation
        // decides the bin.
        p.push_back(static_cast<double>(rng() % QuantileBins::kPBins + 1) / QuantileBins::kPBins);
        break;
      case 3:
        p.push_back(1);
        break;
      default:
        // The floor keeps p above 0, which add() requires.
        p.push_back(std::max(unit(rng), 1e-300));
    }
  }
  return p;
}

}  // namespace

TEST(QuantileBins, RanksMatchASortedCopy) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const std::vector<double> p = awkwardPValues(30000 + seed * 977, seed);
    QuantileBins bins;
    for (double v : p) bins.add(v);
    std::vector<double> sorted = p;
    std::sort(sorted.begin(), sorted.end());
    const long long n = static_cast<long long>(p.size());

    const std::vector<double> smallest = bins.smallest();
    // Every table here exceeds kExact values, so exactly kExact are kept.
    ASSERT_EQ(smallest.size(), static_cast<size_t>(QuantileBins::kExact));
    EXPECT_TRUE(std::equal(smallest.begin(), smallest.end(), sorted.begin()));

    // For odd n, (n + 1) / 2 and n / 2 + 1 are the same middle; for even n they are the two
    // middles.
    std::vector<long long> ranks = {1, 2, n / 2, n / 2 + 1, (n + 1) / 2, n - 1, n};
    for (int i = 0; i < 30; ++i)
      ranks.push_back(1 + static_cast<long long>(seed * 7919 * (i + 1)) % n);
    RankFinder finder(bins, ranks);
    for (double v : p) finder.add(v);
    for (size_t i = 0; i < ranks.size(); ++i)
      EXPECT_EQ(finder.value(i), sorted[ranks[i] - 1]) << "rank " << ranks[i];

    // The bins after the exact values cover each remaining rank once, in order, at
    // the height of the values they hold.
    long long next = QuantileBins::kExact + 1;
    bins.forEachBin(QuantileBins::kExact, [&](long long a, long long b, double y) {
      EXPECT_EQ(a, next);
      EXPECT_LE(a, b);
      for (long long r : {a, b})
        EXPECT_NEAR(-std::log10(sorted[r - 1]), y, 0.5 / QuantileBins::kYPerUnit + 1e-9);
      next = b + 1;
    });
    EXPECT_EQ(next, n + 1);
  }
}

}  // namespace tavix
