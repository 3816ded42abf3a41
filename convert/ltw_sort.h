// Sorting pass of the long-to-wide conversion: the wide table put into genomic
// order in vertical slices of at most 500 samples, then the working files removed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/ltw_workfiles.h"

namespace tavix {

// A table row cut as parsestrinterval(row, tab, 3, first, count) cuts it: the first
// three columns and the block of `count` columns from column `first` (> 3).
struct LtwRowCut {
  int fields = 0;  // how many of the four parts the row has
  std::string_view id, chr, pos, block;
};
LtwRowCut ltwCutRow(std::string_view row, int first, int count);

// The order of ltwPlainSortOrder (ltw_sort_plain.h) from interned chromosome names and positions:
// chrNames holds each distinct name once, chrOf[i] and pos[i] give row i's name index and position.
std::vector<uint32_t> ltwFastSortOrder(const std::vector<std::string>& chrNames,
                                       const std::vector<uint32_t>& chrOf,
                                       const std::vector<int>& pos);

// Sorts the unsorted table in the output file slice by slice, deletes the working
// files and prints the final line. Returns false after a reported error.
bool ltwSortingPass(const std::vector<LtwSample>& samples, long long markerCount, LtwWorkspace& ws);

}  // namespace tavix
