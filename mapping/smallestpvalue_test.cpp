#include "mapping/smallestpvalue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace tavix {

// The few tails computed give the smallest p-value of every test, under both tails.
TEST(SmallestPvalue, EqualsTheSmallestOfEveryTest) {
  std::mt19937_64 rng(20251217);
  std::uniform_real_distribution<double> small(0, 1.5), large(0, 40);
  std::uniform_int_distribution<int> df(1, 40), kind(0, 9);
  const PvalueRule rules[] = {PvalueRule(), PvalueRule(true, false, 1)};
  SmallestPvalue smallest;
  for (int round = 0; round < 200; ++round) {
    std::vector<KwStat> tests(static_cast<size_t>(1 + round % 30));
    for (KwStat& s : tests) {
      const int k = kind(rng);
      // Mostly below the falling tails, some above, a few failed.
      s = KwStat{k < 6 ? small(rng) : large(rng), round % 3 == 0 ? 2 : df(rng), k != 9};
    }
    smallest.clear();
    for (const KwStat& s : tests) smallest.add(s);
    for (const PvalueRule& rule : rules) {
      double want = 1;
      for (const KwStat& s : tests)
        if (s.ok) want = std::min(want, rule.pvalue(s));
      EXPECT_EQ(smallest.get(rule), want) << "round " << round;
    }
  }
}

TEST(SmallestPvalue, OneWhenEveryTestFailed) {
  SmallestPvalue smallest;
  smallest.clear();
  smallest.add(KwStat{3.5, 2, false});
  EXPECT_EQ(smallest.get(PvalueRule()), 1);
}

}  // namespace tavix
