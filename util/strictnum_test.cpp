// The strict rule: whole text a number of its kind, or no number at all.
#include "util/strictnum.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <random>
#include <string>

#include "util/streamconv_plain.h"

namespace tavix {

namespace {

// One row for the integer readers; value is compared only when ok is true, and 0 is expected
// otherwise.
struct IntCase {
  const char* text;
  bool ok;
  long long value;
};

TEST(StrictNum, Integers) {
  const IntCase cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"-7", true, -7},
      {"+5", true, 5},
      {"  12\t", true, 12},
      {"007", true, 7},
      {"-0", true, 0},
      {"2147483647", true, 2147483647LL},
      {"-2147483648", true, -2147483648LL},
      {"", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"1e6", false, 0},
      {"3.5", false, 0},
      {"5.", false, 0},
      {"abc", false, 0},
      {"12abc", false, 0},
      {"1 2", false, 0},
      {"--1", false, 0},
      {"0x10", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const IntCase& c : cases) {
    // Starting at -1 shows that a failed read sets out to 0 rather than leaving it as it was.
    int v = -1;
    EXPECT_EQ(strictInt(c.text, v), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(v, c.ok ? c.value : 0) << "'" << c.text << "'";
  }
}

TEST(StrictNum, Int64Range) {
  long long v;
  EXPECT_TRUE(strictInt64("9223372036854775807", v));
  EXPECT_EQ(v, LLONG_MAX);
  EXPECT_TRUE(strictInt64("-9223372036854775808", v));
  EXPECT_EQ(v, LLONG_MIN);
  EXPECT_FALSE(strictInt64("9223372036854775808", v));
  EXPECT_FALSE(strictInt64("-9223372036854775809", v));
  // Beyond int yet inside the 64-bit range, so only the int64 reader takes it.
  EXPECT_TRUE(strictInt64("2147483648", v));
  EXPECT_EQ(v, 2147483648LL);
}

struct RealCase {
  const char* text;
  bool ok;
  double value;
};

TEST(StrictNum, Doubles) {
  // "5." and "+.5" pass with digits on one side of the point only; "1e-400" underflows to an
  // accepted 0 while "1e400" overflows and is refused; "nan", "inf" and hexadecimal have no
  // decimal form.
  const RealCase cases[] = {
      {"4.8", true, 4.8},  {"-1.5e3", true, -1500}, {"+.5", true, 0.5},
      {"5.", true, 5},     {"1E-2", true, 0.01},    {" 2e+2 \r", true, 200},
      {"1e-400", true, 0}, {"0e99999", true, 0},    {"1.7976931348623157e308", true, DBL_MAX},
      {"", false, 0},      {".", false, 0},         {"e5", false, 0},
      {"1e", false, 0},    {"1e+", false, 0},       {"4.8x", false, 0},
      {"NA", false, 0},    {"nan", false, 0},       {"inf", false, 0},
      {"-inf", false, 0},  {"1.2.3", false, 0},     {"1e5.5", false, 0},
      {"0x1p3", false, 0}, {"1e400", false, 0},     {"-1e400", false, 0},
      {"1,5", false, 0},   {"- 1", false, 0},       {"1 e5", false, 0},
  };
  for (const RealCase& c : cases) {
    double v = -1;
    EXPECT_EQ(strictDouble(c.text, v), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(v, c.ok ? c.value : 0) << "'" << c.text << "'";
  }
}

TEST(StrictNum, FloatNarrowsLikeAtof) {
  float v;
  ASSERT_TRUE(strictFloat("0.9", v));
  EXPECT_EQ(v, static_cast<float>(0.9));
  ASSERT_TRUE(strictFloat("3.4028234e38", v));
  EXPECT_EQ(v, FLT_MAX);
  // Beyond the float range even though a double holds it.
  EXPECT_FALSE(strictFloat("3.5e38", v));
  EXPECT_FALSE(strictFloat("-1e39", v));
  EXPECT_EQ(v, 0);
  // 1e-50 lies below float's smallest value and narrows to 0, accepted as a double underflow is.
  ASSERT_TRUE(strictFloat("1e-50", v));
  EXPECT_EQ(v, 0);
}

TEST(StrictNum, WholeNumbers) {
  // "1234e-2" is 12.34 and fails while "1200e-2" is 12; "1e-99999" fails as a fraction and
  // "0e99999" passes as zero, because the digits are scaled as text and never as a double.
  const IntCase cases[] = {
      {"100000", true, 100000},
      {"1e+05", true, 100000},
      {"100000.0", true, 100000},
      {"1E5", true, 100000},
      {" -2.5e1\r", true, -25},
      {"+7.", true, 7},
      {"0.0", true, 0},
      {"-0e3", true, 0},
      {"0e99999", true, 0},
      {"12.70e1", true, 127},
      {"1234e-2", false, 0},
      {"1200e-2", true, 12},
      {".5e1", true, 5},
      {"2.147483647e9", true, 2147483647LL},
      {"-2147483648.000", true, -2147483648LL},
      {"", false, 0},
      {" ", false, 0},
      {"abc", false, 0},
      {"100kb", false, 0},
      {"12.7", false, 0},
      {"1e-1", false, 0},
      {"2147483648", false, 0},
      {"2.147483648e9", false, 0},
      {"1e10", false, 0},
      {"1e99999", false, 0},
      {"-2147483649", false, 0},
      {"1e5x", false, 0},
      {"nan", false, 0},
      {"inf", false, 0},
      {"0x10", false, 0},
      {"1 000", false, 0},
      {"5.000001", false, 0},
      {"1e-99999", false, 0},
  };
  for (const IntCase& c : cases) {
    int v = -1;
    EXPECT_EQ(wholeInt(c.text, v), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(v, c.ok ? c.value : 0) << "'" << c.text << "'";
  }
}

TEST(StrictNum, WholeNumberRangeAndForm) {
  long long v;
  EXPECT_TRUE(wholeInt64("9.223372036854775807e18", v));
  EXPECT_EQ(v, LLONG_MAX);
  // One past LLONG_MAX in exponent form fails on range alone.
  EXPECT_FALSE(wholeInt64("9.223372036854775808e18", v));
  EXPECT_TRUE(wholeInt64("2147483648", v));
  // Exact for every digit: a double would round 2^53 + 1 to a whole neighbour.
  EXPECT_TRUE(wholeInt64("9007199254740993.0", v));
  EXPECT_EQ(v, 9007199254740993LL);
  EXPECT_FALSE(wholeInt64("9007199254740992.5", v));
  // Whole but too large for the field: out of range, not text.
  int i;
  for (const char* t : {"2147483648", "1e10", "99999999999999999999999", "-3e9"}) {
    EXPECT_FALSE(wholeInt(t, i)) << t;
    // isWholeText still accepts these, which tells a caller that the field is a whole number out
    // of range.
    EXPECT_TRUE(isWholeText(t)) << t;
  }
  for (const char* t : {"", "12.7", "100kb", "abc", "1e-1"}) EXPECT_FALSE(isWholeText(t)) << t;
}

// The whole-number rule agrees with the real rule: accepted exactly when the real value
// is whole and in range, with that value.
TEST(StrictNum, WholeAgreesWithRealValue) {
  // A fixed seed makes every run test the same strings.
  std::mt19937_64 rng(22);
  static const char kAlphabet[] = "0123456789000+-.eE 5x";
  // sizeof - 2 leaves out the closing '\0'; the extra '0's and the '5' make whole values and
  // trailing zeros common.
  std::uniform_int_distribution<int> len(0, 10), pick(0, sizeof(kAlphabet) - 2);
  int accepted = 0;
  for (int n = 0; n < 200000; ++n) {
    std::string s;
    for (int k = len(rng); k > 0; --k) s += kAlphabet[pick(rng)];
    double d;
    const bool real = strictDouble(s, d);
    const bool whole = real && d == std::floor(d) && std::fabs(d) < 1e15;
    int i;
    if (wholeInt(s, i)) {
      ++accepted;
      ASSERT_TRUE(real) << s;
      ASSERT_EQ(static_cast<double>(i), d) << s;
    } else if (whole && d != 0) {  // 0 may be an underflow of a fraction
      ASSERT_TRUE(d < INT_MIN || d > INT_MAX) << s;
    }
  }
  // Guards against a generator that yields almost no numbers, which would leave the loop proving
  // nothing.
  EXPECT_GT(accepted, 1000);
}

// Whatever the strict rule accepts, the stream rule reads as the same value; a
// number of the plain form is refused only for its range.
TEST(StrictNum, AgreesWithStreamRuleOnAcceptedTexts) {
  std::mt19937_64 rng(16);
  // 'x', 'a' and the space give texts that are no number at all.
  static const char kAlphabet[] = "0123456789012345+-.eE xa";
  std::uniform_int_distribution<int> len(0, 12), pick(0, sizeof(kAlphabet) - 2);
  int accepted = 0;
  for (int n = 0; n < 200000; ++n) {
    std::string s;
    for (int k = len(rng); k > 0; --k) s += kAlphabet[pick(rng)];
    double d, ref;
    if (strictDouble(s, d)) {
      ++accepted;
      // The stream reads as far as the number goes, so a text the strict rule takes whole must
      // give the same value there.
      ASSERT_TRUE(streamToDouble(s, ref)) << s;
      ASSERT_EQ(d, ref) << s;
    }
    int i, iref;
    if (strictInt(s, i)) {
      ASSERT_TRUE(streamToInt(s, iref)) << s;
      ASSERT_EQ(i, iref) << s;
    }
  }
  EXPECT_GT(accepted, 1000);
}

// Plain decimals, up to and past 15 digits, read to the very bits the general parser
// gives (the sign of zero included).
TEST(StrictNum, PlainDecimalsBitIdenticalToParser) {
  std::mt19937_64 rng(2027);
  for (int n = 0; n < 300000; ++n) {
    std::string s;
    const int sign = static_cast<int>(rng() % 3);
    if (sign == 1) s += '-';
    if (sign == 2) s += '+';
    // Up to 9 digits before and 11 after the point, so counts run past the 15 digits of the short
    // path.
    const int before = static_cast<int>(rng() % 10), after = static_cast<int>(rng() % 12);
    for (int k = 0; k < before; ++k)
      s += static_cast<char>('0' + (rng() % 4 == 0 ? 0 : rng() % 10));
    // A point may come with no digits after it, giving texts such as "5." or a lone ".".
    if (after > 0 || rng() % 2) s += '.';
    for (int k = 0; k < after; ++k) s += static_cast<char>('0' + rng() % 10);
    double got;
    const bool ok = strictDouble(s, got);
    // from_chars refuses a leading '+', so the reference strips it as strictDouble does.
    const std::string body = s[0] == '+' ? s.substr(1) : s;
    double want = 0;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), want);
    const bool wantOk = res.ec == std::errc() && res.ptr == body.data() + body.size();
    ASSERT_EQ(ok, wantOk) << s;
    if (!ok) continue;
    // ASSERT_EQ treats 0.0 and -0.0 as equal, so the sign of zero is checked apart; "-0" must give
    // -0.0.
    ASSERT_EQ(std::signbit(got), std::signbit(want)) << s;
    ASSERT_EQ(got, want) << s;
  }
}

}  // namespace

}  // namespace tavix
