/*
 * Checks that records arrive with each chromosome in one block and positions never decreasing. It
 * remembers the current chromosome and every one already left, and the first break prints one
 * error naming both records.
 */
#include "convert/vcforder.h"

#include "util/console.h"
#include "util/error.h"

namespace tavix {

bool OrderCheck::accept(int rid, long long pos, const char* chr) {
  if (rid == rid_) {
    if (pos >= pos_) {
      pos_ = pos;
      return true;
    }
    return report(std::string(chr) + ":" + std::to_string(pos + 1) + " comes after " + chr + ":" +
                  std::to_string(pos_ + 1));
  }
  if (rid_ >= 0) {
    // Leaving chromosome 2 marks slot 2, growing done_ to three entries; any later record of 2 is
    // then refused.
    if (rid_ >= static_cast<int>(done_.size())) done_.resize(rid_ + 1, 0);
    done_[rid_] = 1;
  }
  if (rid >= 0 && rid < static_cast<int>(done_.size()) && done_[rid])
    return report("chromosome " + std::string(chr) + " appears again after " + last_ + " (at " +
                  chr + ":" + std::to_string(pos + 1) + ")");
  rid_ = rid;
  pos_ = pos;
  last_ = chr;
  return true;
}

bool OrderCheck::report(const std::string& what) {
  consoleBreakLine(
      errorText(file_ + " is not sorted by position: " + what +
                ". Sort it first (markers of a chromosome must stand together in ascending "
                "position)."));
  return false;
}

}  // namespace tavix
