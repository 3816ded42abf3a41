#include "stats/kwblock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "stats/kwmatrix.h"

namespace tavix {

namespace {

// Values with ties (coarse rounding, a constant vector, runs of two) or without.
std::vector<double> randomValues(std::mt19937& rng, size_t n) {
  std::normal_distribution<double> gauss(0, 1);
  const int style = static_cast<int>(rng() % 5);
  std::vector<double> v(n);
  for (size_t i = 0; i < n; ++i) {
    const double x = gauss(rng);
    v[i] = style == 0   ? std::round(x * 2)
           : style == 1 ? std::round(x * 20) / 20
           : style == 2 ? 1.5
           : style == 3 ? static_cast<double>(i / 2)
                        : x;
  }
  return v;
}

// Codes 1 to 5 in a few classes, missing calls from none to many, now and then a code the
// product leaves to the ranked kernel.
std::vector<short> randomCodes(std::mt19937& rng, size_t n) {
  const int classes = 1 + static_cast<int>(rng() % 5);
  const uint32_t missPerMille = std::vector<uint32_t>{0, 5, 50, 500}[rng() % 4];
  std::vector<short> c(n);
  for (short& x : c) x = rng() % 1000 < missPerMille ? 0 : static_cast<short>(1 + rng() % classes);
  if (rng() % 10 == 0 && n > 0) c[rng() % n] = static_cast<short>(rng() % 2 ? 6 : -1);
  return c;
}

}  // namespace

// A block of permuted sorted orders against the same permutations ranked from their
// values: every "ranked above" row and every statistic bit for bit (4097 samples: ranks in
// double precision), the rows built either way the block has.
TEST(KwRankBlock, OrdersEqualTheRankedPermutations) {
  std::mt19937 rng(27031);
  for (size_t n : {1, 2, 3, 8, 9, 63, 64, 65, 200, 255, 257, 300, 4097}) {
    for (int round = 0; round < 3; ++round) {
      const std::vector<double> values = randomValues(rng, n);
      std::vector<uint32_t> order(n);
      std::iota(order.begin(), order.end(), 0);
      std::sort(order.begin(), order.end(),
                [&](uint32_t a, uint32_t b) { return values[a] < values[b]; });
      std::vector<uint32_t> runTo(n);
      for (size_t p = n; p-- > 0;)
        runTo[p] = p + 1 < n && values[order[p + 1]] == values[order[p]]
                       ? runTo[p + 1]
                       : static_cast<uint32_t>(p + 1);
      const size_t count = 1 + rng() % 9;
      std::vector<std::vector<uint32_t>> orders(count, order);
      std::vector<std::vector<double>> permuted(count, std::vector<double>(n));
      std::vector<const uint32_t*> of;
      std::vector<const double*> vf;
      for (size_t v = 0; v < count; ++v) {
        std::shuffle(orders[v].begin(), orders[v].end(), rng);
        for (size_t p = 0; p < n; ++p) permuted[v][orders[v][p]] = values[order[p]];
        of.push_back(orders[v].data());
        vf.push_back(permuted[v].data());
      }
      KwRankBlock fromOrders, ranked;
      // Rows from compared positions and from kept bitsets, by turns. Twice, so that
      // buffers reused from a larger block are proven too.
      fromOrders.usePlainRows(round == 1);
      for (int again = 0; again < 2; ++again)
        fromOrders.assignOrders(of.data(), runTo.data(), count, n);
      ranked.assign(vf.data(), count, n);
      const size_t words = (n + 63) / 64;
      for (size_t v = 0; v < count; ++v) {
        ASSERT_TRUE(fromOrders.usable(v));
        // Every run, each asked alone and all together.
        std::vector<uint32_t> every;
        for (size_t p = 0; p < n; p = runTo[p])
          every.push_back(static_cast<uint32_t>(every.size()));
        const uint32_t *atA = nullptr, *atB = nullptr;
        const uint64_t* b = ranked.aboveRows(v, every.data(), every.size(), &atB);
        const std::vector<uint64_t> want(b, b + (n + 1) * words);
        const uint64_t* a = fromOrders.aboveRows(v, every.data(), every.size(), &atA);
        for (size_t q = 0; q < every.size(); ++q)
          for (size_t w = 0; w < 2 * words; ++w)
            ASSERT_EQ(a[atA[q] * words + w], want[atB[q] * words + w])
                << "n " << n << " vector " << v << " run " << q << " word " << w;
      }
      // Statistics of random markers against both blocks.
      std::vector<std::vector<short>> codes;
      std::vector<const short*> cf;
      for (int m = 0; m < 23; ++m) codes.push_back(randomCodes(rng, n));
      for (const auto& c : codes) cf.push_back(c.data());
      KwMarkerBlock markers;
      markers.assign(cf.data(), cf.size(), n);
      std::vector<double> got(count * cf.size(), -7), want(count * cf.size(), -7);
      KwMatrix kernel;
      kernel.statistics(markers, fromOrders, got.data());
      kernel.statistics(markers, ranked, want.data());
      for (size_t k = 0; k < got.size(); ++k)
        ASSERT_EQ(std::memcmp(&got[k], &want[k], sizeof got[k]), 0)
            << "n " << n << " pair " << k << ": " << got[k] << " vs " << want[k];
    }
  }
}

}  // namespace tavix

namespace tavix {

// Markers packed and whole prepare alike: one to three classes among the codes 1..5 (or a
// code the matrix path leaves aside, or four codes kept whole), missing calls from none to
// all, sample counts around every word edge.
TEST(KwMarkerBlock, PackedCodesPrepareAsWholeCodes) {
  std::mt19937 rng(27041);
  for (size_t n : {1, 2, 3, 4, 5, 31, 32, 33, 63, 64, 65, 127, 255, 257, 500, 511, 600}) {
    for (int round = 0; round < 3; ++round) {
      const size_t count = 1 + rng() % 60;
      std::vector<std::vector<short>> whole(count);
      for (auto& codes : whole) {
        const int style = static_cast<int>(rng() % 8);
        short pool[4] = {1, 2, 3, 4};
        for (short& p : pool) p = static_cast<short>(1 + rng() % 5);
        if (style == 0) pool[1] = 7;   // outside the matrix path
        if (style == 1) pool[0] = -2;  // likewise
        const int distinct = style == 2 ? 4 : 1 + static_cast<int>(rng() % 3);
        if (style == 2) std::iota(pool, pool + 4, short{2});  // kept whole
        const unsigned missing = style == 3 ? 100 : style == 4 ? 0 : rng() % 30;
        codes.resize(n);
        for (short& c : codes)
          c = rng() % 100 < missing ? short{0} : pool[rng() % static_cast<unsigned>(distinct)];
      }
      std::vector<PackedCodes> packed;
      std::vector<const short*> rows;
      for (const auto& codes : whole) {
        packed.emplace_back(codes);
        rows.push_back(codes.data());
      }
      std::vector<const PackedCodes*> pointers;
      for (const auto& p : packed) pointers.push_back(&p);
      KwMarkerBlock a, b;
      a.assign(rows.data(), count, n);
      b.assignPacked(pointers.data(), count, n);
      ASSERT_TRUE(a.samePrepared(b)) << "n " << n << " round " << round;
      b.assignPacked(pointers.data(), count, n);  // again, over the buffers of the first
      ASSERT_TRUE(a.samePrepared(b)) << "n " << n << " round " << round;
    }
  }
}

// Shuffles made by the block equal fisherYates on the same stream followed by
// assignOrders: the orders kept, the order left behind, and every statistic bit for bit,
// with rows built either way.
TEST(KwRankBlock, ShufflesEqualOrdersShuffledBefore) {
  std::mt19937 rng(4411);
  for (size_t n : {1, 2, 3, 63, 64, 65, 200, 255, 257, 4097}) {
    for (int round = 0; round < 2; ++round) {
      const std::vector<double> values = randomValues(rng, n);
      std::vector<uint32_t> start(n);
      std::iota(start.begin(), start.end(), 0);
      std::sort(start.begin(), start.end(),
                [&](uint32_t a, uint32_t b) { return values[a] < values[b]; });
      std::vector<uint32_t> runTo(n);
      for (size_t p = n; p-- > 0;)
        runTo[p] = p + 1 < n && values[start[p + 1]] == values[start[p]]
                       ? runTo[p + 1]
                       : static_cast<uint32_t>(p + 1);
      const size_t count = 1 + rng() % 9;
      Xoshiro256ss a(round + 7), b(round + 7);
      std::vector<uint32_t> shuffled = start, before = start;
      std::vector<std::vector<uint32_t>> orders;
      std::vector<const uint32_t*> of;
      for (size_t v = 0; v < count; ++v) {
        fisherYates(before.data(), n, b);
        orders.push_back(before);
      }
      for (const auto& o : orders) of.push_back(o.data());
      KwRankBlock made, given;
      made.usePlainRows(round == 1);
      given.usePlainRows(round == 1);
      made.assignShuffles(shuffled.data(), runTo.data(), count, n, a);
      given.assignOrders(of.data(), runTo.data(), count, n);
      ASSERT_EQ(shuffled, before) << "n " << n;
      for (size_t v = 0; v < count; ++v)
        ASSERT_TRUE(std::equal(orders[v].begin(), orders[v].end(), made.order(v))) << "n " << n;
      std::vector<std::vector<short>> codes;
      std::vector<const short*> cf;
      for (int m = 0; m < 17; ++m) codes.push_back(randomCodes(rng, n));
      for (const auto& c : codes) cf.push_back(c.data());
      KwMarkerBlock markers;
      markers.assign(cf.data(), cf.size(), n);
      std::vector<double> got(count * cf.size(), -7), want(count * cf.size(), -7);
      KwMatrix kernel;
      kernel.statistics(markers, made, got.data());
      kernel.statistics(markers, given, want.data());
      for (size_t k = 0; k < got.size(); ++k)
        ASSERT_EQ(std::memcmp(&got[k], &want[k], sizeof got[k]), 0)
            << "n " << n << " pair " << k << ": " << got[k] << " vs " << want[k];
    }
  }
}

}  // namespace tavix
