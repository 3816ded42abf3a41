/*
 * Checks that isInteger accepts only plain decimal integers within int range, and that
 * compareString sorts the numeric names by value ahead of the other names, which sort among
 * themselves as text.
 */
#include "util/chromorder.h"

#include <gtest/gtest.h>

#include <iterator>

namespace tavix {

TEST(ChromOrder, IntegersAndComparison) {
  for (const char* yes : {"7", "12", "0", "-7", "2147483647"}) EXPECT_TRUE(isInteger(yes)) << yes;
  for (const char* no : {"07", "+5", " 5", "5 ", "1.0", "-0", "", "2147483648"})
    EXPECT_FALSE(isInteger(no)) << no;
  // Each name must compare below the next and above it the other way round, so "10" follows "2" by
  // value and "XY" falls between "X" and "Y".
  const char* order[] = {"1", "2", "10", "22", "X", "XY", "Y"};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    EXPECT_LT(compareString(order[i], order[i + 1]), 0) << order[i];
    EXPECT_GT(compareString(order[i + 1], order[i]), 0) << order[i];
  }
  EXPECT_EQ(compareString("X", "X"), 0);
  EXPECT_EQ(compareString("007", "007"), 0);
}

}  // namespace tavix
