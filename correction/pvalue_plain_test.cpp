/*
 * Tests Pvalue's line parsing, copying and correction, and its comparisons, which use only the raw
 * p-value.
 */
#include "correction/pvalue_plain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace tavix {

TEST(Pvalue, LineConstructor) {
  struct Case {
    std::string line;
    double p;
    std::string tag;
  };
  // A trailing tab gives an empty field read as 0, and NA reads as 0. 1e-5x keeps its numeric
  // prefix. A field of a space, 7e1 and a carriage return reads as 70.
  const Case cases[] = {
      {"g1\t1\tm1\t1\t100\t3\t0.25", 0.25, "g1\t1\tm1\t1\t100\t3"},
      {"0.5", 0.5, ""},
      {"a\tb\t", 0, "a\tb"},
      {"", 0, ""},
      {"a\tNA", 0, "a"},
      {"a\t1e-5x", 1e-5, "a"},
      {"a\r\tb\t 7e1\r", 70, "a\r\tb"},  // one \r is not the line constructor's to drop
  };
  for (const Case& c : cases) {
    const Pvalue r(c.line);
    EXPECT_EQ(r.returnPValue(), c.p) << c.line;
    EXPECT_EQ(r.returnTagAlong(), c.tag) << c.line;
    // The line constructor never sets the corrected value, which stays at 0.
    EXPECT_EQ(r.returnPValueCorr(), 0) << c.line;
  }
}

TEST(Pvalue, ValueConstructorCopyAndCorrection) {
  static_assert(std::has_virtual_destructor_v<Pvalue>);
  const Pvalue empty;
  EXPECT_EQ(empty.returnPValue(), 0);
  EXPECT_EQ(empty.returnTagAlong(), "");
  EXPECT_EQ(empty.returnPValueCorr(), 0);

  Pvalue r(0.01, "x\ty", 0.5);
  Pvalue copy = r;
  r.correctPValue(0.75);
  EXPECT_EQ(r.returnPValueCorr(), 0.75);
  // The copy keeps 0.5 after r changes, so a copy does not follow its source.
  EXPECT_EQ(copy.returnPValueCorr(), 0.5);
  EXPECT_EQ(copy.returnTagAlong(), "x\ty");
  copy = r;
  EXPECT_EQ(copy.returnPValueCorr(), 0.75);
}

TEST(Pvalue, ComparesRawValueOnly) {
  const Pvalue a(0.1, "a", 0.9), b(0.1, "b", 0.2), c(0.2, "a", 0);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  // Equal raw values compare equal even when their tags and corrected values differ.
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_TRUE(a <= b && a >= b);
  EXPECT_TRUE(a < c && a <= c && c > a && c >= a && a != c);
  EXPECT_FALSE(c < a || c <= a || a > c || a >= c || a == c);

  std::vector<Pvalue> v{Pvalue(0.5, "", 0), Pvalue(0.02, "", 0), Pvalue(0.001, "", 0)};
  std::sort(v.begin(), v.end());
  EXPECT_EQ(v[0].returnPValue(), 0.001);
  EXPECT_EQ(v[2].returnPValue(), 0.5);
}

}  // namespace tavix
