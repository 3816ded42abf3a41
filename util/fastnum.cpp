#include "util/fastnum.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace tavix {

namespace {

// The white space a classic-locale stream skips before a number.
inline bool isClassicSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Extracts a long as the stream's integer extraction does (base 10).
bool scanLong(std::string_view s, long& out) {
  size_t i = 0, n = s.size();
  while (i < n && isClassicSpace(s[i])) ++i;
  if (i == n) {
    out = 0;
    return false;
  }
  bool negative = false;
  if (s[i] == '-' || s[i] == '+') {
    negative = s[i] == '-';
    ++i;
  }
  const unsigned long max = negative ? static_cast<unsigned long>(LONG_MAX) + 1ul
                                     : static_cast<unsigned long>(LONG_MAX);
  const unsigned long smax = max / 10;
  unsigned long result = 0;
  bool overflow = false;
  size_t digits = 0;
  for (; i < n && isDigit(s[i]); ++i, ++digits) {
    const unsigned long d = static_cast<unsigned long>(s[i] - '0');
    if (result > smax) {
      overflow = true;
    } else {
      result *= 10;
      overflow |= result > max - d;
      result += d;
    }
  }
  if (digits == 0 || overflow) {
    out = 0;
    return false;
  }
  out = negative ? static_cast<long>(0ul - result) : static_cast<long>(result);
  return true;
}

}  // namespace

bool scanShort(std::string_view s, short& out) {
  long v;
  if (!scanLong(s, v) || v < SHRT_MIN || v > SHRT_MAX) {
    out = 0;
    return false;
  }
  out = static_cast<short>(v);
  return true;
}

bool scanInt(std::string_view s, int& out) {
  long v;
  if (!scanLong(s, v) || v < INT_MIN || v > INT_MAX) {
    out = 0;
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool scanDouble(std::string_view s, double& out) {
  size_t i = 0, n = s.size();
  while (i < n && isClassicSpace(s[i])) ++i;
  out = 0;
  if (i == n) return false;
  // The stream gathers the longest prefix of the form [+-] digits [. digits] [e [+-] digits]
  // (an 'e' only after a digit) and then hands it whole to strtod.
  const size_t start = i;
  if (s[i] == '+' || s[i] == '-') ++i;
  bool mantissa = false, dec = false, sci = false;
  while (i < n) {
    const char c = s[i];
    if (isDigit(c)) {
      mantissa = true;
    } else if (c == '.' && !dec && !sci) {
      dec = true;
    } else if ((c == 'e' || c == 'E') && !sci && mantissa) {
      sci = true;
      if (i + 1 < n && (s[i + 1] == '+' || s[i + 1] == '-')) ++i;
    } else {
      break;
    }
    ++i;
  }
  std::string_view num = s.substr(start, i - start);
  if (num.empty()) return false;
  std::string_view body = num[0] == '+' ? num.substr(1) : num;
  double v = 0;
  auto res = std::from_chars(body.data(), body.data() + body.size(), v);
  if (res.ec == std::errc() && res.ptr == body.data() + body.size()) {
    out = v;
    return true;
  }
  if (res.ec != std::errc::result_out_of_range) return false;
  // Overflow and underflow: strtod decides, as in the stream (underflow is accepted,
  // an infinite result is a failure).
  std::string copy(num);
  char* end = nullptr;
  v = std::strtod(copy.c_str(), &end);
  if (end == copy.c_str() || *end != '\0' || std::isinf(v)) return false;
  out = v;
  return true;
}

}  // namespace tavix
