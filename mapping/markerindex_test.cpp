/*
 * Checks StartMarkerIndex against the plain scan on random tables, sorted and unsorted, and on
 * bounds outside the int range together with chromosome numbering.
 */
#include "mapping/markerindex.h"

#include <gtest/gtest.h>

#include <random>

#include "mapping/markerindex_plain.h"

namespace tavix {

namespace {
// Sorted tables hold the five chromosome texts in runs of about n/5 rows; the other tables draw a
// text and a position in [-100, 899] at random for every row.
std::vector<Marker2> table(std::mt19937& rng, int n, bool sorted) {
  const char* chrs[] = {"1", "2", "10", "X", ""};
  std::vector<Marker2> out;
  int pos = 0;
  for (int i = 0; i < n; ++i) {
    const char* chr = chrs[sorted ? i * 5 / n : rng() % 5];
    pos = sorted ? (i * 5 % n == 0 ? 0 : pos + static_cast<int>(rng() % 50))
                 : static_cast<int>(rng() % 1000) - 100;
    out.emplace_back(std::vector<short>{2, 1}, std::to_string(i), chr, pos, 0);
  }
  return out;
}
}  // namespace

TEST(StartMarkerIndex, MatchesPlainScan) {
  std::mt19937 rng(99);
  for (int round = 0; round < 40; ++round) {
    // Table sizes run 1, 8, 15 up to 274, alternating between sorted and random.
    const auto markers = table(rng, 1 + round * 7, round % 2 == 0);
    const StartMarkerIndex index(markers);
    // "Y" and "01" are carried by no table, so they test chromosome misses, and "" tests the empty
    // text.
    for (const char* chr : {"1", "2", "10", "X", "", "Y", "01"}) {
      for (long long lo = -200; lo <= 1100; lo += 3) {
        ASSERT_EQ(index.find(chr, lo), findStartMarkerPlain(markers, chr, lo))
            << "round " << round << " chr " << chr << " lo " << lo;
      }
    }
  }
}

TEST(StartMarkerIndex, ExtremeBoundsAndChromosomeNumbers) {
  const std::vector<Marker2> markers = {
      Marker2(std::vector<short>{1}, "a", "1", 2147483647, 0),
      Marker2(std::vector<short>{1}, "b", "2", -2147483647 - 1, 0),
      Marker2(std::vector<short>{1}, "c", "1", 5, 0)};
  const StartMarkerIndex index(markers);
  // 3000000000 exceeds every int position, so the answer is the table size 3; -3000000000 lies
  // below all, giving each chromosome's first row.
  EXPECT_EQ(index.find("1", 3000000000LL), 3u);
  EXPECT_EQ(index.find("1", -3000000000LL), 0u);
  EXPECT_EQ(index.find("2", -3000000000LL), 1u);
  EXPECT_EQ(index.chrOf(0), index.chrOf(2));
  EXPECT_NE(index.chrOf(0), index.chrOf(1));
  EXPECT_EQ(index.chrId("3"), -1);
}

}  // namespace tavix
