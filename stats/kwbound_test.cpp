#include "stats/kwbound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace tavix {

namespace {

// H as the exact path forms it from twice-rank sums (the last class the total less the
// others) and a tie sum.
double statistic(const std::vector<int64_t>& twice, const std::vector<uint32_t>& count, int64_t N,
                 int64_t T) {
  double S = 0;
  for (size_t c = 0; c < twice.size(); ++c) {
    const double R = static_cast<double>(twice[c]) * 0.5;
    S += R * R / static_cast<double>(count[c]);
  }
  double H = -1;
  if (!kwStatistic(S, static_cast<double>(T), kwScale(N), static_cast<int>(twice.size()), H))
    return -HUGE_VAL;
  return H;
}

}  // namespace

TEST(KwBound, NoSumInTheBoxReachesALineItIsCertainlyBelow) {
  // Random markers of 2 to 5 classes, sums anywhere in their boxes (corners included),
  // tie sums up to the bound's, lines at the statistics themselves.
  std::mt19937_64 rng(20261217);
  size_t below = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    const int classes = 2 + static_cast<int>(rng() % 4);
    std::vector<uint32_t> count(classes);
    int64_t N = 0;
    for (auto& c : count) N += c = 1 + static_cast<uint32_t>(rng() % (trial % 2 ? 9 : 300));
    const size_t missing = rng() % 4 == 0 ? 0 : rng() % 20;
    const int64_t T = rng() % 3 == 0 ? 0 : static_cast<int64_t>(rng() % (N * N));
    // Sums near their means, with boxes around them.
    std::vector<int64_t> top(classes - 1);
    for (int c = 0; c + 1 < classes; ++c) {
      const int64_t size = count[c], spread = 2 * size * static_cast<int64_t>(missing + 1);
      top[c] = size * (N + 1) + static_cast<int64_t>(missing) * size +
               static_cast<int64_t>(rng() % static_cast<uint64_t>(2 * spread + 1)) - spread;
    }
    std::vector<int64_t> twice(classes);
    auto at = [&](unsigned corner, bool random) {
      int64_t sum = 0;
      for (int c = 0; c + 1 < classes; ++c) {
        const int64_t width = 2 * static_cast<int64_t>(missing * count[c]);
        const int64_t low = random && width > 0 ? static_cast<int64_t>(rng() % (width + 1))
                                                : (corner >> c & 1) * width;
        twice[c] = top[c] - low;
        sum += twice[c];
      }
      twice[classes - 1] = N * (N + 1) - sum;
      return statistic(twice, count, N, random ? static_cast<int64_t>(rng() % (T + 1)) : T);
    };
    const double line = std::fabs(at(0, false)) * (0.5 + static_cast<double>(rng() % 200) / 100);
    const KwBound bound(classes, count.data(), missing, kwScale(N), line);
    double topD[kKwBoundClasses] = {};
    for (int c = 0; c + 1 < classes; ++c) topD[c] = static_cast<double>(top[c]);
    if (!kwCertainlyBelow(bound, topD, bound.width, T)) continue;
    ++below;
    for (unsigned corner = 0; corner < (1u << (classes - 1)); ++corner)
      ASSERT_LT(at(corner, false), line) << "trial " << trial << " corner " << corner;
    for (int k = 0; k < 20; ++k) ASSERT_LT(at(0, true), line) << "trial " << trial;
  }
  EXPECT_GT(below, 500u);
}

TEST(KwBound, BatchDecidesLikeThePlainBound) {
  // Three-class markers with sums near their lines, mostly in adjacent rows: the vector
  // decisions and reaches equal the plain ones, in groups of four (adjacent or not) and
  // the tail; gaps often for odd counts, rarely for even ones.
  std::mt19937_64 rng(7);
  for (size_t entries : {1, 4, 7, 8, 9, 15, 17, 64, 203, 1000}) {
    const uint64_t gapEvery = entries % 2 == 1 ? 5 : 60;
    KwBoundBatch batch;
    std::vector<float> product;
    std::vector<KwBound> bounds;
    for (size_t i = 0; i < entries; ++i) {
      uint32_t count[3];
      int64_t N = 0;
      for (auto& c : count) N += c = 1 + static_cast<uint32_t>(rng() % 200);
      const double line = static_cast<double>(rng() % 3000) / 100;
      const KwBound b(3, count, rng() % 5, kwScale(N), line);
      if (rng() % gapEvery == 0) product.push_back(-1);  // a row of another marker: a gap
      const uint32_t row = static_cast<uint32_t>(product.size());
      for (int c = 0; c < 2; ++c)
        product.push_back(static_cast<float>(static_cast<int64_t>(count[c]) * (N + 1) +
                                             static_cast<int64_t>(rng() % 2000) - 1000));
      batch.add(static_cast<uint32_t>(i), row, b);
      bounds.push_back(b);
    }
    for (int64_t ties : {int64_t{0}, int64_t{6}, int64_t{5000}, int64_t{100000000}}) {
      std::vector<uint32_t> plain(entries), fast(entries);
      plain.resize(batch.notBelow(product.data(), ties, true, plain.data()));
      fast.resize(batch.notBelow(product.data(), ties, false, fast.data()));
      ASSERT_EQ(plain, fast) << entries << " entries, ties " << ties;
      for (size_t i = 0, k = 0; i < entries; ++i) {
        EXPECT_EQ(batch.marker(i), i);
        const double top[kKwBoundClasses] = {product[batch.row(i)], product[batch.row(i) + 1]};
        const bool below = kwCertainlyBelow(bounds[i], top, bounds[i].width, ties);
        if (!below) { ASSERT_EQ(plain[k++], i) << entries << " entry " << i << " ties " << ties; }
      }
      if (entries > 50 && ties < 100000000) { EXPECT_LT(plain.size(), entries); }
      // The reaches and centres, with vector instructions, bit for bit those of the plain
      // bound of each entry, and deciding as it does.
      std::vector<KwReach> reach(entries);
      std::vector<double> centre(entries);
      batch.reaches(product.data(), ties, false, reach.data(), centre.data());
      for (size_t i = 0; i < entries; ++i) {
        const double top[kKwBoundClasses] = {product[batch.row(i)], product[batch.row(i) + 1]};
        const KwReach want = kwReachOf<3>(bounds[i], top, bounds[i].width, ties);
        const double wantCentre = kwCentre<3>(bounds[i], top);
        ASSERT_EQ(std::memcmp(&want.reach, &reach[i].reach, sizeof(double)), 0) << i;
        ASSERT_EQ(std::memcmp(&want.tieLow, &reach[i].tieLow, sizeof(double)), 0) << i;
        ASSERT_EQ(std::memcmp(&wantCentre, &centre[i], sizeof(double)), 0) << i;
        ASSERT_EQ(kwReachBelow(reach[i], bounds[i].threshold),
                  kwCertainlyBelow(bounds[i], top, bounds[i].width, ties))
            << entries << " entry " << i;
      }
    }
  }
}

}  // namespace tavix
