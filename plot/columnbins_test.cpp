/*
 * Checks ColumnBins against plain references: a random mix of points and ink is compared with a
 * stable sort of each column, and a table of ink rows is compared with the runs they should give.
 */
#include "plot/columnbins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace tavix {

TEST(ColumnBins, KeepsTheStrongestAndInksTheRest) {
  // Against a plain reference: all points of a column sorted by height, then arrival.
  std::mt19937 rng(5);
  const int columns = 7, rows = 50, keep = 3;
  ColumnBins bins(columns, rows, keep);
  std::vector<std::vector<BinPoint>> all(columns);
  std::vector<std::set<int>> inked(columns);
  for (int i = 0; i < 4000; ++i) {
    const int col = static_cast<int>(rng() % columns);
    if (rng() % 4 == 0) {
      const int row = static_cast<int>(rng() % rows);
      bins.addInk(col, row);
      inked[col].insert(row);
      continue;
    }
    const int row = static_cast<int>(rng() % rows);
    // Heights row/5.0 take only 50 values, so each column repeats them often and ties get
    // exercised; pos holds the arrival index that identifies each point.
    const BinPoint p{row / 5.0, i, 0, 0, row};  // many equal heights
    bins.addPoint(col, p);
    all[col].push_back(p);
  }
  for (int col = 0; col < columns; ++col) {
    std::vector<BinPoint> ref = all[col];
    std::stable_sort(ref.begin(), ref.end(),
                     [](const BinPoint& a, const BinPoint& b) { return a.y > b.y; });
    // Every point past the first keep of the stable order is expected to have inked its row.
    for (size_t k = keep; k < ref.size(); ++k) inked[col].insert(ref[k].row);
    ref.resize(std::min<size_t>(ref.size(), keep));
    const std::vector<BinPoint> got = bins.points(col);
    ASSERT_EQ(got.size(), ref.size());
    for (size_t k = 0; k < ref.size(); ++k) EXPECT_EQ(got[k].pos, ref[k].pos) << col;
    std::set<int> gotInk;
    // minGap 1 joins only touching rows, and maxRuns equal to rows never forces a merge, so the
    // runs cover exactly the inked rows.
    for (const auto& [from, to] : bins.runs(col, 1, rows))
      for (int r = from; r <= to; ++r) gotInk.insert(r);
    EXPECT_EQ(gotInk, inked[col]) << col;
  }
}

TEST(ColumnBins, RunsCloseSmallGapsAndStayFew) {
  const struct {
    std::vector<int> rows;
    int minGap, maxRuns;
    std::vector<std::pair<int, int>> runs;
  } cases[] = {
      {{}, 3, 8, {}},
      {{4}, 3, 8, {{4, 4}}},
      {{1, 2, 3, 7}, 3, 8, {{1, 3}, {7, 7}}},            // gap of 3 rows stays open
      {{1, 2, 3, 6}, 3, 8, {{1, 6}}},                    // gap of 2 rows is closed
      {{0, 10, 12, 30, 40}, 1, 2, {{0, 12}, {30, 40}}},  // the narrowest gaps close first
      {{0, 99}, 1, 1, {{0, 99}}},
  };
  for (const auto& c : cases) {
    // One column of 100 rows; keep does not matter here since only ink is added.
    ColumnBins bins(1, 100, 1);
    for (int r : c.rows) bins.addInk(0, r);
    EXPECT_EQ(bins.runs(0, c.minGap, c.maxRuns), c.runs);
  }
}

}  // namespace tavix
