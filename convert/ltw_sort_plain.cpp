/*
 * Builds the reference row order: indices 0..n-1 stable-sorted by ElementaryMarker's operator<, so
 * rows that compare equal keep their input order.
 */
#include "convert/ltw_sort_plain.h"

#include <algorithm>
#include <numeric>

namespace tavix {

std::vector<uint32_t> ltwPlainSortOrder(const std::vector<ElementaryMarker>& rows) {
  std::vector<uint32_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return rows[a] < rows[b]; });
  return order;
}

}  // namespace tavix
