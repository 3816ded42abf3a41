/*
 * Tests the view cutters of fields.h: the carriage-return rule, agreement of every cutter with the
 * copying parsestr on random lines, cutField and splitAtLastTab on fixed cases, cutFields keeping
 * inner tabs, and the exact texts of the input error messages. cursorFields copies FieldCursor's
 * fields into strings so they compare directly with parsestr's output.
 */
#include "util/fields.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "util/fieldcopies.h"
#include "util/inputerror.h"

namespace tavix {

namespace {

std::vector<std::string> cursorFields(std::string_view line) {
  std::vector<std::string> out;
  forEachField(line, [&](std::string_view f) { out.emplace_back(f); });
  return out;
}

}  // namespace

TEST(Fields, CarriageReturnRule) {
  EXPECT_EQ(dropCR("a\tb\r"), "a\tb");
  EXPECT_EQ(dropCR("a\r\r"), "a\r");
  EXPECT_EQ(dropCR("\r"), "");
  EXPECT_EQ(dropCR("a\rb"), "a\rb");
  // The '\r' before the tab stays inside the first field; only the one ending the line is dropped.
  EXPECT_EQ(cursorFields("a\r\tb\r"), (std::vector<std::string>{"a\r", "b"}));
  EXPECT_EQ(cursorFields(""), (std::vector<std::string>{""}));
  EXPECT_EQ(cursorFields("\t"), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(cursorFields("\t\r"), (std::vector<std::string>{"", ""}));
}

// Every cutter of the toolkit agrees with the field rule of parsestr, on random lines
// rich in tabs and carriage returns.
TEST(Fields, AgreeWithParsestr) {
  // A fixed seed makes every run check the same 5000 lines. Tab appears twice in the alphabet, so
  // tab-heavy lines are frequent.
  std::mt19937 rng(11);
  const char alphabet[] = {'a', 'b', '\t', '\t', '\r', ' ', '1'};
  for (int round = 0; round < 5000; ++round) {
    std::string line;
    // Lengths run from 0 to 11, so the empty line is among the cases.
    const int len = static_cast<int>(rng() % 12);
    for (int i = 0; i < len; ++i) line += alphabet[rng() % sizeof(alphabet)];
    const std::vector<std::string> want = parsestr(line, '\t');
    ASSERT_EQ(cursorFields(line), want) << line;
    ASSERT_EQ(countFields(dropCR(line)), want.size()) << line;
    ASSERT_EQ(firstField(line), want.front()) << line;
    std::string_view f[4];
    // Only lines with exactly three fields may pass; lines with fewer or more must fail.
    const bool exact = splitExact(line, f, 3);
    ASSERT_EQ(exact, want.size() == 3) << line;
    for (int k = 0; exact && k < 3; ++k) ASSERT_EQ(f[k], want[k]) << line;
    FieldCursor c(line);
    std::string_view got;
    for (size_t k = 0; k < want.size(); ++k) {
      ASSERT_TRUE(c.next(got));
      ASSERT_EQ(got, want[k]);
      // done() must turn true as the last field is handed out, not one call later.
      ASSERT_EQ(c.done(), k + 1 == want.size());
    }
    // Once the last field has been handed out, next keeps returning false.
    ASSERT_FALSE(c.next(got));
  }
}

TEST(Fields, CutFieldAndLastTab) {
  std::string_view rest = "id\tchr\tpos", f;
  ASSERT_TRUE(cutField(rest, f));
  EXPECT_EQ(f, "id");
  ASSERT_TRUE(cutField(rest, f));
  EXPECT_EQ(f, "chr");
  EXPECT_FALSE(cutField(rest, f));
  // A failed cut leaves rest as it was, so the last field is still in it.
  EXPECT_EQ(rest, "pos");

  const struct {
    const char *line, *tag, *field;
  } cases[] = {
      {"g\t1\tm\t0.25", "g\t1\tm", "0.25"},
      {"g\t1\tm\t1\t5\t2\t0.25", "g\t1\tm\t1\t5\t2", "0.25"},
      {"0.5", "", "0.5"},
      {"0.5\r", "", "0.5\r"},
      {"a\t", "a", ""},
      {"\t", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const RowParts row = splitAtLastTab(c.line);
    EXPECT_EQ(row.tag, c.tag) << c.line;
    EXPECT_EQ(row.field, c.field) << c.line;
  }
}

TEST(Fields, CutFieldsKeepsInnerTabs) {
  const struct {
    const char* rest;
    int n;
    const char* block;
    const char* after;
  } cases[] = {
      {"a\tb\tc\td", 2, "a\tb", "c\td"},
      {"a\tb\tc", 3, "a\tb\tc", ""},
      {"a\tb", 5, "a\tb", ""},
      {"a\t", 2, "a\t", ""},
      {"a\tb", 1, "a", "b"},
      {"a\tb", 0, "", "a\tb"},
      {"", 1, "", ""},
      {"\t\t", 2, "\t", ""},
  };
  for (const auto& c : cases) {
    std::string_view rest = c.rest;
    EXPECT_EQ(cutFields(rest, c.n), c.block) << c.rest << " " << c.n;
    EXPECT_EQ(rest, c.after) << c.rest << " " << c.n;
  }
}

TEST(Fields, Messages) {
  EXPECT_EQ(openInputError("a.exp"), "ERROR: Cannot open input file a.exp.");
  EXPECT_EQ(readInputError("a.exp"), "ERROR: Failed reading input file a.exp.");
  // The count is written as a word for 5 and in digits for 12.
  EXPECT_EQ(shortLineError("a.lmar", 3, 5),
            "ERROR: Line 3 of a.lmar has fewer than five tab-separated fields.");
  EXPECT_EQ(shortLineError("a", 1, 12),
            "ERROR: Line 1 of a has fewer than 12 tab-separated fields.");
}

}  // namespace tavix
