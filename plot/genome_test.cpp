/*
 * Checks GenomeLayout's display order, interning and pixel positions, first on equal extents and
 * then on spans of one position each.
 */
#include "plot/genome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavix {

TEST(GenomeLayout, OrdersNumbersFirstThenBytes) {
  ChromIndex index;
  std::vector<ChromSpan> spans;
  for (const char* name : {"X", "10", "chr2", "2", "chr10", "1", "MT"}) {
    const int id = index.intern(name);
    spans.resize(id + 1);
    spans[id].add(100);
    spans[id].add(1100);
  }
  // Interning a known name returns its existing id.
  EXPECT_EQ(index.intern("2"), index.find("2"));
  EXPECT_EQ(index.find("3"), -1);
  // Width 7 * 100 plus 6 gaps of 4 makes a scale of 0.1 for spans of 1000 bp.
  const GenomeLayout layout(index, spans, 10, 7 * 100 + 6 * 4, 4);
  std::vector<std::string> order;
  for (int id : layout.order()) order.push_back(index.name(id));
  EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "10", "MT", "X", "chr10", "chr2"}));
  // Equal spans share the width: 100 pixels each, 4 between.
  EXPECT_NEAR(layout.scale(), 0.1, 1e-12);
  for (size_t r = 0; r < layout.order().size(); ++r) {
    const int id = layout.order()[r];
    // Each chromosome starts 100 px plus a 4 px gap after the previous one.
    EXPECT_NEAR(layout.begin(id), 10 + 104.0 * r, 1e-9);
    EXPECT_NEAR(layout.end(id), 110 + 104.0 * r, 1e-9);
    EXPECT_EQ(layout.rank(id), static_cast<int>(r));
  }
}

TEST(GenomeLayout, UnseenAndSinglePositionChromosomes) {
  ChromIndex index;
  std::vector<ChromSpan> spans(3);
  index.intern("1");
  index.intern("2");
  index.intern("3");
  spans[0].add(500);  // one position
  spans[2].add(700);
  // Neither span has any extent: width 200 less one gap of 10 leaves 95 each, so the middles fall
  // at 47.5 and 105 + 47.5.
  const GenomeLayout layout(index, spans, 0, 200, 10);
  EXPECT_EQ(layout.order().size(), 2u);
  // "2" was interned but never given a position.
  EXPECT_EQ(layout.rank(1), -1);
  // Without any extent the chromosomes share the width evenly, each at its middle.
  EXPECT_NEAR(layout.pixel(0, 500), 47.5, 1e-9);
  EXPECT_NEAR(layout.pixel(2, 700), 152.5, 1e-9);
}

}  // namespace tavix
