// The fast conversions must give exactly what istringstream extraction gives.
#include "util/fastnum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "util/streamconv_plain.h"

namespace tavix {

namespace {

// Random strings over the characters that matter to number extraction.
std::string randomText(std::mt19937_64& rng) {
  static const char kAlphabet[] = "0123456789000+-..eE \t\n\r\v\fxXaifn,_";
  // Length 0 is allowed, so the empty string is among the random texts.
  std::uniform_int_distribution<int> len(0, 14);
  // sizeof counts the terminating null, so the last index is sizeof - 2 and the null is never
  // picked.
  std::uniform_int_distribution<int> pick(0, sizeof(kAlphabet) - 2);
  std::string s;
  for (int n = len(rng); n > 0; --n) s += kAlphabet[pick(rng)];
  return s;
}

// Well-formed numbers in many spellings, with junk around them now and then.
std::string randomNumber(std::mt19937_64& rng) {
  // Ten spellings, picked uniformly; the default case is kind 9.
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> prec(1, 20);
  char buf[128];
  switch (kind(rng)) {
    case 0: {
      std::uniform_int_distribution<long long> v(-100000, 100000);
      std::snprintf(buf, sizeof buf, "%lld", v(rng));
      break;
    }
    case 1: {
      // This range passes both ends of a 32-bit int, so scanInt's range rejection is compared with
      // the stream's.
      std::uniform_int_distribution<long long> v(-3000000000LL, 3000000000LL);
      std::snprintf(buf, sizeof buf, "%lld", v(rng));
      break;
    }
    case 2: {
      std::uniform_int_distribution<unsigned long long> v;
      // Joining two unsigned values gives up to 23 digits, beyond the range of long, which drives
      // scanLong into overflow.
      std::snprintf(buf, sizeof buf, "%s%llu%llu", rng() % 2 ? "-" : "", v(rng), v(rng) % 1000);
      break;
    }
    case 3: {
      std::uniform_real_distribution<double> v(-1e6, 1e6);
      std::snprintf(buf, sizeof buf, "%.*g", prec(rng), v(rng));
      break;
    }
    case 4: {
      double d;
      // Random bit patterns as doubles include subnormals, infinities and NaNs.
      unsigned long long bits = rng();
      std::memcpy(&d, &bits, sizeof d);
      std::snprintf(buf, sizeof buf, "%.*e", prec(rng), d);  // may print inf/nan
      break;
    }
    case 5: {
      std::uniform_int_distribution<int> e(-420, 420);
      // Exponents from -420 to 420 pass beyond the range of double both ways, so from_chars
      // reports out of range and the strtod path decides.
      std::snprintf(buf, sizeof buf, "%d.%de%d", static_cast<int>(rng() % 100),
                    static_cast<int>(rng() % 1000), e(rng));
      break;
    }
    case 6: {
      std::uniform_real_distribution<double> v(0, 1);
      std::snprintf(buf, sizeof buf, "%.*f", prec(rng), v(rng));
      break;
    }
    case 7: {
      std::uniform_int_distribution<int> z(0, 5);
      std::string zeros(static_cast<size_t>(z(rng)), '0');
      // An explicit sign followed by leading zeros, e.g. "+000123.45".
      std::snprintf(buf, sizeof buf, "%s%s%d.%d", rng() % 2 ? "+" : "-", zeros.c_str(),
                    static_cast<int>(rng() % 1000), static_cast<int>(rng() % 1000));
      break;
    }
    case 8: {
      double d;
      unsigned long long bits = rng();
      std::memcpy(&d, &bits, sizeof d);
      std::snprintf(buf, sizeof buf, "%.17g", d);
      break;
    }
    default: {
      std::uniform_int_distribution<int> e(-330, 330);
      // Powers of ten from 1e-330 to 1e330 cross the overflow and underflow edges of double.
      std::snprintf(buf, sizeof buf, "1e%d", e(rng));
      break;
    }
  }
  std::string s = buf;
  // Leading blanks are skipped by both sides, and trailing junk checks that only the number's
  // prefix is taken.
  if (rng() % 4 == 0) s = std::string(rng() % 3, ' ') + s;
  if (rng() % 4 == 0) s += randomText(rng).substr(0, 3);
  return s;
}

// Hand-picked edge cases: lone signs and partial exponents, hex and inf/nan spellings, the limits
// of short, int and long, overflow and underflow of double, every classic space character, and an
// embedded null.
const std::vector<std::string>& adversarial() {
  static const std::vector<std::string> cases = {
      "",
      " ",
      "\t\n",
      "-",
      "+",
      "--1",
      "+-1",
      "-+1",
      "- 1",
      "1e",
      "1e+",
      "1e-",
      "1E5",
      "1e5e3",
      "1.5.3",
      ".5",
      "5.",
      ".",
      "-.5",
      ".e5",
      "e5",
      "1.e3",
      "0x1A",
      "0x",
      "inf",
      "-inf",
      "INF",
      "nan",
      "NaN",
      "infinity",
      "1,5",
      "1_000",
      "00012",
      "-0",
      "+0",
      "0000",
      "00.5",
      "32767",
      "32768",
      "-32768",
      "-32769",
      "2147483647",
      "2147483648",
      "-2147483648",
      "-2147483649",
      "9223372036854775807",
      "9223372036854775808",
      "-9223372036854775808",
      "-9223372036854775809",
      "99999999999999999999999",
      "1e308",
      "1.7976931348623157e308",
      "1.7976931348623159e308",
      "1e309",
      "-1e309",
      "1e-307",
      "2.2250738585072011e-308",
      "4.9e-324",
      "2e-324",
      "1e-400",
      "-1e-400",
      "0e99999",
      "1e99999",
      "1e-99999",
      "123456789012345678901234567890.5",
      "0.000000000000000000000000000001",
      "12abc",
      "3.5",
      "  42x",
      "x42",
      "\v7",
      "\f-8",
      "\r9",
      "1 2",
      "NA",
      "-1\r",
      "0.05",
      "6.635",
      "0.95",
      "1e-5",
      "5e-324x",
      std::string("7\0"
                  "8",
                  3),
  };
  return cases;
}

template <typename T, typename Fast, typename Ref>
void compareOn(const std::string& s, Fast fast, Ref ref) {
  // Both results start at zero, so a side that leaves its output untouched cannot differ by
  // garbage.
  T a{}, b{};
  const bool okFast = fast(s, a);
  const bool okRef = ref(s, b);
  // ASSERT makes a mismatch fatal, which lets the calling loops stop at the first failing text.
  ASSERT_EQ(okFast, okRef) << "text [" << s << "]";
  if constexpr (std::is_floating_point_v<T>) {
    // Bits are compared rather than values, so +0 and -0 are told apart.
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "text [" << s << "] " << a << " vs " << b;
  } else {
    ASSERT_EQ(a, b) << "text [" << s << "]";
  }
}

void compareAll(const std::string& s) {
  // The lambdas pass the std::string to the string_view scans so that both sides take the same
  // argument.
  compareOn<short>(
      s, [](const std::string& t, short& v) { return scanShort(t, v); }, streamToShort);
  compareOn<int>(
      s, [](const std::string& t, int& v) { return scanInt(t, v); }, streamToInt);
  compareOn<double>(
      s, [](const std::string& t, double& v) { return scanDouble(t, v); }, streamToDouble);
}

}  // namespace

TEST(FastNumbers, AdversarialTextsMatchStreamExtraction) {
  for (const auto& s : adversarial()) {
    compareAll(s);
    // Stops after the first fatal mismatch so the output names one failing text.
    if (HasFatalFailure()) return;
  }
}

TEST(FastNumbers, RandomTextsMatchStreamExtraction) {
  // Fixed seeds make every run try the same 150000 texts.
  std::mt19937_64 rng(20261217);
  for (int i = 0; i < 150000; ++i) {
    compareAll(randomText(rng));
    if (HasFatalFailure()) return;
  }
}

TEST(FastNumbers, RandomNumbersMatchStreamExtraction) {
  std::mt19937_64 rng(4242);
  for (int i = 0; i < 150000; ++i) {
    compareAll(randomNumber(rng));
    if (HasFatalFailure()) return;
  }
}

TEST(FastNumbers, FailureGivesZero) {
  double d = 5;
  // The gathered prefix is "1e", since an 'e' after a digit is taken. from_chars parses only the
  // "1", which is not the whole prefix and not out of range, so the scan fails.
  EXPECT_FALSE(scanDouble("1e", d));
  EXPECT_EQ(d, 0);
  int i = 5;
  // 2147483648 is one past INT_MAX, so scanInt rejects it and sets the output to 0.
  EXPECT_FALSE(scanInt("2147483648", i));
  EXPECT_EQ(i, 0);
  EXPECT_EQ(fastToShort("-32768"), -32768);
  // The blank is skipped and the prefix "1e2" gives 100; "xyz" is left unread.
  EXPECT_EQ(fastToDouble(" 1e2xyz"), 100);
}

}  // namespace tavix
