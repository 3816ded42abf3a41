/*
 * Checks that splitMarkerLine tests the field count first, then the identifier, then position,
 * then locus, and that the codes of a full row parse with a trailing tab and carriage return.
 */
#include "model/markerline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavix {

namespace {

struct SplitCase {
  const char* line;
  MarkerLineStatus status;
  int badColumn;
  const char* badText;
};

TEST(MarkerLine, SplitChecksTheLeadingFieldsInOrder) {
  // "\t1\tx\t7" has an empty identifier and a bad position, yet it gives kShort because the count
  // comes first; "1e2" is accepted as a whole number.
  const SplitCase cases[] = {
      {"m1\t1\t100\t7\t2\t1", MarkerLineStatus::kOk, 0, ""},
      {"m1\t1\t100\t7", MarkerLineStatus::kShort, 0, ""},
      {"\t1\t100\t7\t2", MarkerLineStatus::kNoIdentifier, 0, ""},
      {"\t1\tx\t7", MarkerLineStatus::kShort, 0, ""},  // too short before anything else
      {"m1\t1\t1x\ty\t2", MarkerLineStatus::kBadNumber, 3, "1x"},
      {"m1\t1\t100\ty\t2", MarkerLineStatus::kBadNumber, 4, "y"},
      {"m1\t1\t1e2\t7\t2", MarkerLineStatus::kOk, 0, ""},
  };
  for (const SplitCase& c : cases) {
    MarkerLine f;
    EXPECT_EQ(splitMarkerLine(c.line, f), c.status) << c.line;
    EXPECT_EQ(f.badColumn, c.badColumn) << c.line;
    if (c.status == MarkerLineStatus::kBadNumber) { EXPECT_EQ(f.badText, c.badText) << c.line; }
  }
  MarkerLine f;
  // Leading zeros and a sign parse ("00150" to 150, "-3" to -3); the code text "0\t1\t\r" gives
  // three values, the empty last field read as 0.
  ASSERT_EQ(splitMarkerLine("rs1\tX\t00150\t-3\t0\t1\t\r", f), MarkerLineStatus::kOk);
  EXPECT_EQ(f.id, "rs1");
  EXPECT_EQ(f.chr, "X");
  EXPECT_EQ(f.position, 150);
  EXPECT_EQ(f.locus, -3);
  std::vector<short> codes;
  parseCodes(f.codes, codes);
  EXPECT_EQ(codes, (std::vector<short>{0, 1, 0}));
}

}  // namespace

}  // namespace tavix
