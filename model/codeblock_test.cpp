/*
 * Checks unpackMarkerBlock against known codes. Rows follow the index order, one marker may fill
 * two rows, and the buffer's earlier content is overwritten.
 */
#include "model/codeblock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tavix {

// Rows point at each chosen marker's whole codes, packed and wide markers alike.
TEST(CodeBlock, UnpacksChosenMarkersInOrder) {
  const std::vector<std::vector<short>> codes = {
      {1, 2, 0, 3, 2}, {1, 2, 3, 4, -1}, {0, 0, 2, 2, 1}};
  std::vector<Marker2> markers;
  for (const auto& c : codes) markers.emplace_back(c, "m", "1", 1, 0);
  const uint32_t index[] = {2, 0, 1, 2};
  std::vector<short> buffer = {9};
  std::vector<const short*> rows;
  unpackMarkerBlock(markers, index, 4, buffer, rows);
  ASSERT_EQ(rows.size(), 4u);
  for (size_t k = 0; k < 4; ++k)
    EXPECT_EQ(std::vector<short>(rows[k], rows[k] + 5), codes[index[k]]) << k;
  // With a count of zero the buffer is resized to 0 and rows comes back empty.
  unpackMarkerBlock(markers, index, 0, buffer, rows);
  EXPECT_TRUE(rows.empty());
}

}  // namespace tavix
