// Counts of rows by what their p-value holds, the console lines that report them, and
// the progress of a pass over a table.
#pragma once

#include <string>

#include "plot/resulttable.h"
#include "util/console.h"

namespace tavix {

struct RowTally {
  long long valid = 0, zero = 0, failed = 0, na = 0, other = 0;
  void add(PKind k);
  long long plotted() const { return valid + zero; }
  long long skipped() const { return failed + na + other; }
  long long total() const { return plotted() + skipped(); }
  // Console lines: rows drawn, p = 0 rows, skipped rows by kind; `what` names the rows.
  void print(const std::string& what) const;
};

// Progress bar over the rows of a pass, advanced in blocks so that the
// single-precision count stays exact on large tables.
class RowProgress {
 public:
  explicit RowProgress(long long rows);
  void tick() {
    if (++inBlock_ == kBlock) {
      inBlock_ = 0;
      bar_.advance();
    }
  }
  // Stars still owed, then "*  [Done]".
  void finish();

 private:
  static constexpr long long kBlock = 4096;
  long long inBlock_ = 0;
  ProgressBar bar_;
};

}  // namespace tavix
