/*
 * Keeps, per pixel column, the strongest points in a fixed array in arrival order and every other
 * point as a bit in a row bitmask. addPoint fills the array and then evicts into the bitmask,
 * while points and runs read both back for drawing.
 */
#include "plot/columnbins.h"

#include <algorithm>

namespace tavix {

// Each column owns keep slots in kept_ and words_ 64-bit words in ink_; for example, 330 rows take
// 6 words.
ColumnBins::ColumnBins(int columns, int rows, int keep)
    : columns_(columns),
      rows_(rows),
      keep_(keep),
      words_((rows + 63) / 64),
      kept_(static_cast<size_t>(columns) * keep),
      count_(columns, 0),
      ink_(static_cast<size_t>(columns) * words_, 0) {}

void ColumnBins::addInk(int col, int row) {
  // Rows outside the picture are clamped onto its bottom or top row; col is not checked.
  row = std::clamp(row, 0, rows_ - 1);
  ink_[static_cast<size_t>(col) * words_ + row / 64] |= std::uint64_t{1} << (row % 64);
}

void ColumnBins::addPoint(int col, const BinPoint& p) {
  BinPoint* slot = &kept_[static_cast<size_t>(col) * keep_];
  int& n = count_[col];
  if (n < keep_) {
    slot[n++] = p;
    return;
  }
  // The weakest kept point; among equals the latest, so earlier points win ties.
  int weakest = 0;
  for (int i = 1; i < n; ++i)
    if (slot[i].y <= slot[weakest].y) weakest = i;
  // A new point equal to the weakest only inks its row, so earlier arrivals keep their slots.
  if (p.y > slot[weakest].y) {
    addInk(col, slot[weakest].row);
    // Keep arrival order among the kept points so that ties resolve the same way.
    for (int i = weakest; i + 1 < n; ++i) slot[i] = slot[i + 1];
    slot[n - 1] = p;
  } else {
    addInk(col, p.row);
  }
}

std::vector<BinPoint> ColumnBins::points(int col) const {
  const BinPoint* slot = &kept_[static_cast<size_t>(col) * keep_];
  std::vector<BinPoint> out(slot, slot + count_[col]);
  // Slots hold arrival order, so the stable sort puts the earlier of two equal heights first.
  std::stable_sort(out.begin(), out.end(),
                   [](const BinPoint& a, const BinPoint& b) { return a.y > b.y; });
  return out;
}

std::vector<std::pair<int, int>> ColumnBins::runs(int col, int minGap, int maxRuns) const {
  std::vector<std::pair<int, int>> out;
  const std::uint64_t* w = &ink_[static_cast<size_t>(col) * words_];
  for (int r = 0; r < rows_; ++r) {
    if (!((w[r / 64] >> (r % 64)) & 1)) continue;
    // The left side counts the empty rows in between: with minGap 3, rows 3 and 7 stay apart,
    // while rows 3 and 6 join.
    if (!out.empty() && r - out.back().second - 1 < minGap) out.back().second = r;
    else out.emplace_back(r, r);
  }
  // Each round closes the narrowest gap, the first one on ties: {0,10,12,30,40} with maxRuns 2
  // joins 10-12, then 0-12, then 30-40.
  while (static_cast<int>(out.size()) > std::max(maxRuns, 1)) {
    size_t narrow = 1;
    for (size_t i = 2; i < out.size(); ++i)
      if (out[i].first - out[i - 1].second < out[narrow].first - out[narrow - 1].second) narrow = i;
    out[narrow - 1].second = out[narrow].second;
    out.erase(out.begin() + narrow);
  }
  return out;
}

}  // namespace tavix
