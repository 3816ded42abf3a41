/*
 * Checks readWholeNumber on exact values up to the signed 64-bit maximum and on inputs it must
 * refuse.
 */
#include "util/wholenumber.h"

#include <gtest/gtest.h>

namespace tavix {

TEST(WholeNumber, ReadsExactly) {
  long long v = -1;
  EXPECT_TRUE(readWholeNumber("0", v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(readWholeNumber("100000000000", v));
  EXPECT_EQ(v, 100000000000LL);
  EXPECT_TRUE(readWholeNumber("9223372036854775807", v));
  EXPECT_EQ(v, 9223372036854775807LL);
  EXPECT_TRUE(readWholeNumber("000123456789012345678", v)) << "leading zeros";
  EXPECT_EQ(v, 123456789012345678LL);
  // The list covers empty text, signs, exponents, points, blanks, letters, hex and one past the
  // maximum.
  for (const char* bad :
       {"", "-1", "+5", "1e11", "1.0", "1.5", " 3", "3 ", "12a", "9223372036854775808", "0x10"})
    EXPECT_FALSE(readWholeNumber(bad, v)) << bad;
}

}  // namespace tavix
