/*
 * Tests the copying splitters against the field rule: parsestr on tab and carriage-return edge
 * cases, parsesint on bad and out-of-range numbers, removeNL on line endings, and parsestrinterval
 * on blocks that stop early, run past the line or start beyond it. Each case pairs one input with
 * its exact expected vector or string.
 */
#include "util/fieldcopies.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tavix {

using Fields = std::vector<std::string>;

TEST(FieldRule, Parsestr) {
  struct Case {
    std::string in;
    Fields out;
  };
  // A '\r' counts only when it ends the line: one inside a field stays, and of two at the end only
  // one is dropped. A '\n' is never stripped, so "x y\n" stays a single field.
  const Case cases[] = {
      {"a\tb", {"a", "b"}},       {"a\t\tb", {"a", "", "b"}},
      {"\ta", {"", "a"}},         {"a\t", {"a", ""}},
      {"a\tb\r", {"a", "b"}},     {"a\r\tb", {"a\r", "b"}},
      {"a\tb\r\r", {"a", "b\r"}}, {"", {""}},
      {"\t", {"", ""}},           {"x y\n", {"x y\n"}},
  };
  for (const auto& c : cases) EXPECT_EQ(parsestr(c.in, '\t'), c.out) << c.in;
}

TEST(FieldRule, NumericLists) {
  // The test expects "x" and 40000 (above the short maximum 32767) to give 0, like the empty last
  // field left once the final '\r' is dropped.
  EXPECT_EQ(parsesint("3\t-1\tx\t40000\t\r", '\t'), (std::vector<short>{3, -1, 0, 0, 0}));
}

TEST(FieldRule, RemoveNL) {
  const std::pair<std::string, std::string> cases[] = {
      {"x\r\n", "x"}, {"x\n", "x"}, {"x\r", "x"}, {"x\n\r", "x\n"}, {"x\n\n", "x\n"}, {"", ""}};
  for (auto [in, out] : cases) {
    removeNL(in);
    EXPECT_EQ(in, out);
  }
}

TEST(FieldRule, Parsestrinterval) {
  const std::string line = "m1\t1\t100\tx\ty\tAA\tAB\tBB";
  // Columns 6 and 7 are AA and AB; the block keeps the tab between them and leaves out column 8,
  // BB.
  EXPECT_EQ(parsestrinterval(line, '\t', 3, 6, 2), (Fields{"m1", "1", "100", "AA\tAB"}));
  EXPECT_EQ(parsestrinterval(line + "\r\n", '\t', 3, 6, 3),
            (Fields{"m1", "1", "100", "AA\tAB\tBB"}));
  // Block running past the end of the line.
  EXPECT_EQ(parsestrinterval(line, '\t', 3, 7, 5), (Fields{"m1", "1", "100", "AB\tBB"}));
  // Line ending with the delimiter that opens column a.
  EXPECT_EQ(parsestrinterval("a\tb\tc\t", '\t', 2, 4, 1), (Fields{"a", "b", ""}));
  // Exactly a - 1 columns: only the first n.
  EXPECT_EQ(parsestrinterval("a\tb\tc\td\te", '\t', 3, 6, 1), (Fields{"a", "b", "c"}));
  // n columns or fewer: all of them.
  EXPECT_EQ(parsestrinterval("a\tb", '\t', 3, 6, 1), (Fields{"a", "b"}));
  // With n = 0 no column is copied on its own; the skip loop moves to column 2, and the block
  // spans b = 2 columns, giving "b\tc".
  EXPECT_EQ(parsestrinterval("a\tb\tc\td", '\t', 0, 2, 2), (Fields{"b\tc"}));
}

}  // namespace tavix
