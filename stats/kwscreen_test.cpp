#include "stats/kwscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace tavix {

// Random markers of three classes with boxes of every width, sums near their means and
// far from them, tie sums up to all tied, and lines at each box's own exact reach (and a
// hair either side): whatever the screen rules out, vector or plain, the exact bound rules
// out over the same box, so over any box inside it.
TEST(KwFloatScreen, RulesOutOnlyWhatTheExactBoundRulesOut) {
  std::mt19937_64 rng(20261218);
  size_t dropped = 0, tried = 0;
  for (int trial = 0; trial < 300; ++trial) {
    KwFloatScreen screen;
    struct Entry {
      KwBound bound;
      double top[kKwBoundClasses], width[kKwBoundClasses];
      int64_t ties;
    };
    std::vector<Entry> entries;
    std::vector<float> tops;
    const int64_t n = 3 + static_cast<int64_t>(rng() % (trial % 3 == 0 ? 30 : 2045));
    const size_t markers = 1 + rng() % 70;
    for (size_t k = 0; k < markers; ++k) {
      const uint32_t missing = static_cast<uint32_t>(rng() % 3 == 0 ? 0 : rng() % (n / 3 + 1));
      const int64_t N = n - missing;
      if (N < 3) continue;
      uint32_t count[3];
      count[0] = 1 + static_cast<uint32_t>(rng() % (N - 2));
      count[1] = 1 + static_cast<uint32_t>(rng() % (N - count[0] - 1));
      count[2] = static_cast<uint32_t>(N) - count[0] - count[1];
      Entry e{KwBound(3, count, missing, kwScale(N), 1.0), {}, {}, 0};
      // Boxes of the missing calls, widened as the coarse product widens them.
      for (int c = 0; c < 2; ++c)
        e.width[c] = e.bound.width[c] + static_cast<double>(count[c] * (rng() % 16));
      for (int c = 0; c < 2; ++c) {
        const int64_t mean = count[c] * (N + 1), spread = count[c] * (rng() % 2 ? 4 : N / 2 + 1);
        e.top[c] = static_cast<double>(
            std::max<int64_t>(0, mean + static_cast<int64_t>(rng() % (2 * spread + 1)) - spread));
      }
      e.ties = rng() % 3 == 0 ? 0 : static_cast<int64_t>(rng() % (N * N * N));
      // The line at the box's own reach, or a hair or a little above it.
      const KwReach reach = kwReach(e.bound, e.top, e.width, e.ties);
      double line = reach.tieLow > 0 ? reach.reach / reach.tieLow : 1.0;
      const int nudge = static_cast<int>(rng() % 5);
      if (nudge == 1) line = std::nextafter(line, HUGE_VAL);
      if (nudge == 2) line *= 1 + 1e-6;
      if (nudge == 3) line *= 1.1;
      if (!(line > 0) || !std::isfinite(line)) line = 1.0;
      e.bound.threshold = line;
      const uint32_t row = static_cast<uint32_t>(tops.size());
      tops.push_back(static_cast<float>(e.top[0]));
      tops.push_back(static_cast<float>(e.top[1]));
      screen.add(static_cast<uint32_t>(entries.size()), row, count, static_cast<uint32_t>(N),
                 e.width, line);
      entries.push_back(e);
    }
    // Each entry against its own tie sum (one tie sum a call, as for one vector).
    for (size_t k = 0; k < entries.size(); ++k) {
      const Entry& e = entries[k];
      for (bool plain : {true, false}) {
        std::vector<uint32_t> kept(entries.size());
        kept.resize(screen.notBelow(tops.data(), e.ties, plain, kept.data()));
        ++tried;
        if (std::find(kept.begin(), kept.end(), k) != kept.end()) continue;
        ++dropped;
        ASSERT_TRUE(kwCertainlyBelow(e.bound, e.top, e.width, e.ties))
            << "trial " << trial << " entry " << k << " plain " << plain;
      }
    }
  }
  EXPECT_GT(dropped, 0u);
  EXPECT_GT(tried, 2 * dropped) << "the lines sit at the edges: most are kept";
}

}  // namespace tavix
