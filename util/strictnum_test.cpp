// The strict rule: whole text a number of its kind, or no number at all.
#include "util/strictnum.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>

#include "util/streamconv.h"

namespace {

struct IntCase {
  const char* text;
  bool ok;
  long long value;
};

TEST(StrictNum, Integers) {
  const IntCase cases[] = {
      {"0", true, 0},          {"42", true, 42},          {"-7", true, -7},
      {"+5", true, 5},         {"  12\t", true, 12},      {"007", true, 7},
      {"-0", true, 0},         {"2147483647", true, 2147483647LL},
      {"-2147483648", true, -2147483648LL},
      {"", false, 0},          {" ", false, 0},           {"-", false, 0},
      {"+", false, 0},         {"1e6", false, 0},         {"3.5", false, 0},
      {"5.", false, 0},        {"abc", false, 0},         {"12abc", false, 0},
      {"1 2", false, 0},       {"--1", false, 0},         {"0x10", false, 0},
      {"2147483648", false, 0},{"-2147483649", false, 0}, {"99999999999999999999", false, 0},
  };
  for (const IntCase& c : cases) {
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
  EXPECT_TRUE(strictInt64("2147483648", v));
  EXPECT_EQ(v, 2147483648LL);
}

struct RealCase {
  const char* text;
  bool ok;
  double value;
};

TEST(StrictNum, Doubles) {
  const RealCase cases[] = {
      {"4.8", true, 4.8},     {"-1.5e3", true, -1500}, {"+.5", true, 0.5},
      {"5.", true, 5},        {"1E-2", true, 0.01},    {" 2e+2 \r", true, 200},
      {"1e-400", true, 0},    {"0e99999", true, 0},    {"1.7976931348623157e308", true, DBL_MAX},
      {"", false, 0},         {".", false, 0},         {"e5", false, 0},
      {"1e", false, 0},       {"1e+", false, 0},       {"4.8x", false, 0},
      {"NA", false, 0},       {"nan", false, 0},       {"inf", false, 0},
      {"-inf", false, 0},     {"1.2.3", false, 0},     {"1e5.5", false, 0},
      {"0x1p3", false, 0},    {"1e400", false, 0},     {"-1e400", false, 0},
      {"1,5", false, 0},      {"- 1", false, 0},       {"1 e5", false, 0},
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
  ASSERT_TRUE(strictFloat("1e-50", v));
  EXPECT_EQ(v, 0);
}

// Whatever the strict rule accepts, the stream rule reads as the same value; a
// number of the plain form is refused only for its range.
TEST(StrictNum, AgreesWithStreamRuleOnAcceptedTexts) {
  std::mt19937_64 rng(16);
  static const char kAlphabet[] = "0123456789012345+-.eE xa";
  std::uniform_int_distribution<int> len(0, 12), pick(0, sizeof(kAlphabet) - 2);
  int accepted = 0;
  for (int n = 0; n < 200000; ++n) {
    std::string s;
    for (int k = len(rng); k > 0; --k) s += kAlphabet[pick(rng)];
    double d, ref;
    if (strictDouble(s, d)) {
      ++accepted;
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

}  // namespace
