// Double formatting must equal the default ostream formatting.
#include "util/fmtnum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "util/streamconv_plain.h"

namespace tavix {

namespace {

// Formats through the public appender, the path that callers use.
std::string fast(double v) {
  std::string s;
  appendDouble(s, v);
  return s;
}

}  // namespace

// Shows the %g behaviours: trailing zeros are dropped, exponent form is used below 1e-4 and from
// 1e6 up, and the exponent has at least two digits ("1e-05").
TEST(FormatDouble, KnownValues) {
  EXPECT_EQ(fast(0.121304), "0.121304");
  EXPECT_EQ(fast(1.388794e-11), "1.38879e-11");
  EXPECT_EQ(fast(1.0), "1");
  EXPECT_EQ(fast(-1.0), "-1");
  EXPECT_EQ(fast(0.08 / 3), "0.0266667");
  EXPECT_EQ(fast(1e-5), "1e-05");
  EXPECT_EQ(fast(123456.0), "123456");
  EXPECT_EQ(fast(1234567.0), "1.23457e+06");
}

// Values at the switch between fixed and exponent form and at sixth-digit rounding ties, plus
// signed zeros, subnormals, extremes, infinities and NaNs, each compared with the stream
// reference.
TEST(FormatDouble, EdgeValuesMatchStream) {
  const double edges[] = {0.0,
                          -0.0,
                          1e-4,
                          9.99999e-5,
                          0.0001,
                          999999.4,
                          999999.5,
                          999999.6,
                          1e6,
                          0.5,
                          2.5e-5,
                          1e300,
                          1e-300,
                          4.9e-324,
                          -4.9e-324,
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(),
                          -std::numeric_limits<double>::quiet_NaN(),
                          0.15,
                          0.25,
                          0.35,
                          1.5e-5,
                          0.000123456789,
                          100000.5,
                          99999.95,
                          9.999995,
                          9.9999949};
  for (double v : edges) EXPECT_EQ(fast(v), streamFormatDouble(v)) << v;
}

TEST(FormatDouble, RandomValuesMatchStream) {
  // A fixed seed makes failures repeat; ASSERT stops at the first mismatch and reports its index.
  std::mt19937_64 rng(777);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 300000; ++i) {
    double v;
    switch (i % 3) {
      // Random bit patterns also produce NaNs, infinities and subnormals.
      case 0: {  // any bit pattern
        unsigned long long bits = rng();
        std::memcpy(&v, &bits, sizeof v);
        break;
      }
      case 1:  // p-value-like magnitudes
        v = unit(rng) * std::pow(10.0, exponent(rng));
        break;
      default:  // values at 6-digit rounding boundaries
        // A whole number plus 0.5, scaled by a power of ten from -6 to 6 (the integer division
        // shrinks -30..30), falls on or near a tie of the sixth digit.
        v = (static_cast<double>(rng() % 2000000) + 0.5) * std::pow(10.0, exponent(rng) / 5);
        break;
    }
    ASSERT_EQ(fast(v), streamFormatDouble(v)) << i;
  }
}

TEST(FormatInt, Decimal) {
  std::string s;
  // The smallest 32-bit int checks the minus sign together with a long run of digits.
  appendInt(s, -2147483648LL);
  s += ' ';
  appendInt(s, 0);
  s += ' ';
  appendInt(s, 170001);
  EXPECT_EQ(s, "-2147483648 0 170001");
}

}  // namespace tavix
