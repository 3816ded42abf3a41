/*
 * Checks the sorting pass's helpers against the slower reference functions they stand beside:
 * random rows are compared with parsestrinterval and parsestr, and random interned chromosome
 * tables with the stable ElementaryMarker sort. Fixed seeds make every run replay the same cases.
 */
#include "convert/ltw_sort.h"

#include <gtest/gtest.h>

#include <random>

#include "convert/ltw_join.h"
#include "convert/ltw_sort_plain.h"
#include "util/fieldcopies.h"

namespace tavix {

namespace {

// Random tab-joined rows of 0 to 8 columns, built from pieces that include empty fields and
// carriage returns inside a field and at the row's end, so the cut is tested on exactly those
// bytes.
std::string randomRow(std::mt19937& rng) {
  const char* pieces[] = {"a", "", "bc", "\r", "12", "x\ry", "-"};
  std::string row;
  const int cols = static_cast<int>(rng() % 9);
  for (int c = 0; c < cols; ++c) {
    if (c) row += '\t';
    row += pieces[rng() % 7];
  }
  if (rng() % 4 == 0) row += '\r';
  return row;
}

}  // namespace

// The row cut of the sorting pass against parsestrinterval itself.
TEST(LtwCutRow, MatchesParsestrinterval) {
  std::mt19937 rng(11);
  for (int i = 0; i < 20000; ++i) {
    const std::string row = randomRow(rng);
    // first runs from 4 to 7 and count from 1 to 4, keeping first above the three leading columns
    // as LtwRowCut requires; many rows are shorter than first, so the number of parts found
    // varies.
    const int first = 4 + static_cast<int>(rng() % 4), count = 1 + static_cast<int>(rng() % 4);
    const std::vector<std::string> want = parsestrinterval(row, '\t', 3, first, count);
    const LtwRowCut cut = ltwCutRow(row, first, count);
    const std::string_view parts[4] = {cut.id, cut.chr, cut.pos, cut.block};
    // The part counts are compared first, so only the parts the row actually has are compared
    // below.
    ASSERT_EQ(cut.fields, static_cast<int>(want.size())) << row;
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(parts[k], want[k]) << row;
  }
}

TEST(LtwFourthField, MatchesParsestr) {
  std::mt19937 rng(12);
  for (int i = 0; i < 20000; ++i) {
    const std::string line = randomRow(rng);
    const std::vector<std::string> f = parsestr(line, '\t');
    EXPECT_EQ(ltwFourthField(line), f.size() >= 4 ? f[3] : std::string()) << line;
  }
}

// The interned-key sort gives exactly the stable ElementaryMarker order.
TEST(LtwSortOrder, FastMatchesStableSortOfRecords) {
  // Numeric, zero-padded, prefixed, empty, negative and out-of-int-range names, so the fast order
  // must match the ElementaryMarker comparison on each of these spellings.
  const std::vector<std::string> names = {"1",  "2",  "10",         "22",         "X", "Y",
                                          "MT", "01", "chr1",       "chr10",      "",  "0",
                                          "-1", "x",  "2147483647", "99999999999"};
  std::mt19937 rng(13);
  for (int round = 0; round < 200; ++round) {
    const size_t rows = rng() % 300;
    const int spread = 1 + static_cast<int>(rng() % 50);
    std::vector<ElementaryMarker> plain;
    std::vector<std::string> chrNames;
    std::vector<uint32_t> chrOf;
    std::vector<int> pos;
    for (size_t i = 0; i < rows; ++i) {
      const std::string& chr = names[rng() % names.size()];
      // Positions fall in [-spread/2, spread-1-spread/2], e.g. spread 1 puts every row at 0,
      // forcing many ties that test stability; about one row in fifty takes INT_MAX or INT_MIN to
      // probe the int extremes.
      int p = static_cast<int>(rng() % spread) - spread / 2;
      if (rng() % 50 == 0) p = (rng() % 2) ? 2147483647 : -2147483647 - 1;
      // Interns the name: its first occurrence appends it, so chrNames holds each name once, as
      // ltwFastSortOrder expects.
      auto at = std::find(chrNames.begin(), chrNames.end(), chr);
      if (at == chrNames.end()) at = chrNames.insert(chrNames.end(), chr);
      chrOf.push_back(static_cast<uint32_t>(at - chrNames.begin()));
      pos.push_back(p);
      plain.emplace_back(std::to_string(i), chr, p, "g");
    }
    ASSERT_EQ(ltwFastSortOrder(chrNames, chrOf, pos), ltwPlainSortOrder(plain));
  }
}

TEST(LtwSortOrder, ChromosomesNumericThenByBytes) {
  const std::vector<std::string> chrNames = {"10", "2", "X", "1"};
  const std::vector<uint32_t> chrOf = {0, 1, 2, 3, 3, 3, 1};
  // Traced: chromosome 1 comes first (rows 4, 3, 5 by positions 20, 300, 1000), then 2 (rows 1,
  // 6), then 10 (row 0), then X (row 2).
  const std::vector<int> pos = {5, 5, 5, 300, 20, 1000, 5};
  // Rows 1 and 6 tie (2:5) and keep their input order.
  EXPECT_EQ(ltwFastSortOrder(chrNames, chrOf, pos), (std::vector<uint32_t>{4, 3, 5, 1, 6, 0, 2}));
}

}  // namespace tavix
