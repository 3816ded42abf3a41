// Bounded marks per pixel column: the strongest few points of each column are kept
// as points, every other point only inks the pixel rows it falls on. Memory and the
// marks drawn depend on the picture's size, never on the number of rows.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace tavix {

// A point that may be drawn: its height, where it sits, and a tag (e.g. a locus).
struct BinPoint {
  double y = 0;       // -log10 p
  long long pos = 0;  // position on its chromosome
  int chr = 0;
  int tag = 0;
  int row = 0;  // pixel row, 0 at the bottom
};

class ColumnBins {
 public:
  // columns x rows pixels; at most `keep` points per column.
  ColumnBins(int columns, int rows, int keep);

  // Offers a point to column col; a point pushed out of the kept few inks its row.
  void addPoint(int col, const BinPoint& p);
  // Inks one pixel row of column col without keeping a point.
  void addInk(int col, int row);

  // The kept points of a column, strongest first (ties: the earlier point first).
  std::vector<BinPoint> points(int col) const;

  // Inked rows of a column as runs [from, to], bottom up, with gaps shorter than
  // `minGap` rows closed and at most `maxRuns` runs (the narrowest gaps are closed first).
  std::vector<std::pair<int, int>> runs(int col, int minGap, int maxRuns) const;

  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  int columns_, rows_, keep_, words_;
  std::vector<BinPoint> kept_;
  std::vector<int> count_;
  std::vector<std::uint64_t> ink_;
};

}  // namespace tavix
