/*
 * RowTally counts a pass's rows by PKind and prints two summary lines from those counts.
 * RowProgress draws a ProgressBar that moves one step per kBlock rows.
 */
#include "plot/rowtally.h"

namespace tavix {

// Each PKind raises exactly one counter, so total() equals the number of add calls.
void RowTally::add(PKind k) {
  switch (k) {
    case PKind::kValid:
      ++valid;
      break;
    case PKind::kZero:
      ++zero;
      break;
    case PKind::kFailed:
      ++failed;
      break;
    case PKind::kNA:
      ++na;
      break;
    case PKind::kOther:
      ++other;
      break;
  }
}

void RowTally::print(const std::string& what) const {
  consoleLine(what + " with a p-value: " + std::to_string(plotted()) +
              ", of which p = 0 (drawn at the top): " + std::to_string(zero));
  consoleLine(what + " skipped: " + std::to_string(skipped()) +
              " (p-value -1: " + std::to_string(failed) + ", NA: " + std::to_string(na) +
              ", not a p-value: " + std::to_string(other) + ")");
}

// The bar has rows / 4096 steps, at least one: 10000 rows give 2 steps, and 100 rows give 1 step,
// which is filled only by finish.
RowProgress::RowProgress(long long rows)
    : bar_(static_cast<float>(rows / kBlock > 0 ? rows / kBlock : 1)) {
  // The scale line is printed before the bar starts drawing beneath it.
  consoleText(kProgressScale);
  consoleText("\n");
}

void RowProgress::finish() {
  // Tables smaller than a block, or the remainder of the last one, still fill the bar.
  ProgressBar::finish();
}

}  // namespace tavix
