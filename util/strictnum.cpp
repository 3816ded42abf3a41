#include "util/strictnum.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace tavix {

namespace {

inline bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Skips a run of digits from i; returns how many there were.
size_t digitsFrom(std::string_view s, size_t& i) {
  const size_t start = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  return i - start;
}

// True when s (already trimmed) has the floating form.
bool hasRealForm(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = digitsFrom(s, i);
  if (i < s.size() && s[i] == '.') {
    ++i;
    digits += digitsFrom(s, i);
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digitsFrom(s, i) == 0) return false;
  }
  return i == s.size();
}

// Sign and digits, checked against [lo, hi]. Up to 19 significant digits fit an
// unsigned 64-bit sum, so the range is checked once at the end.
bool strictInteger(std::string_view s, long long lo, long long hi, long long& out) {
  out = 0;
  s = trim(s);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  while (i + 1 < s.size() && s[i] == '0') ++i;
  if (s.size() - i > 19) return false;  // digits or not, no number of the kind
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    const unsigned d = static_cast<unsigned>(s[i] - '0');
    if (d > 9) return false;
    v = v * 10 + d;
  }
  if (negative) {
    if (v > static_cast<uint64_t>(-(lo + 1)) + 1) return false;
    out = v == 0 ? 0 : -static_cast<long long>(v - 1) - 1;
  } else {
    if (v > static_cast<uint64_t>(hi)) return false;
    out = static_cast<long long>(v);
  }
  return true;
}

// The significant digits of an exactly whole number in decimal or exponent form, with
// its sign; false for a fraction or no such form. More than 19 digits are cut to 20,
// which no 64-bit integer has, so the range check still fails.
bool wholeDigits(std::string_view s, bool& negative, std::string& digits) {
  digits.clear();
  negative = false;
  if (!hasRealForm(s)) return false;
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  std::string all;
  bool afterPoint = false;
  long long scale = 0;  // the power of ten that multiplies `all`
  for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
    if (s[i] == '.') {
      afterPoint = true;
      continue;
    }
    if (afterPoint) --scale;
    all += s[i];
  }
  if (i < s.size()) {
    ++i;
    bool expNegative = false;
    if (s[i] == '+' || s[i] == '-') expNegative = s[i++] == '-';
    long long e = 0;
    for (; i < s.size(); ++i) e = std::min(e * 10 + (s[i] - '0'), 100000LL);
    scale += expNegative ? -e : e;
  }
  const size_t lead = all.find_first_not_of('0');
  if (lead == std::string::npos) return true;  // zero
  all.erase(0, lead);
  if (scale < 0) {
    if (-scale > static_cast<long long>(all.size())) return false;
    const size_t cut = static_cast<size_t>(-scale);
    if (all.find_first_not_of('0', all.size() - cut) != std::string::npos) return false;
    all.resize(all.size() - cut);
  } else if (scale > 0) {
    all.append(static_cast<size_t>(std::min<long long>(scale, 20)), '0');
  }
  if (all.size() > 20) all.resize(20);
  digits = std::move(all);
  return true;
}

// The whole-number rule against [lo, hi]: plain digits first, the other forms after.
bool wholeInteger(std::string_view s, long long lo, long long hi, long long& out) {
  if (strictInteger(s, lo, hi, out)) return true;
  bool negative;
  std::string digits;
  s = trim(s);
  if (s.empty() || !wholeDigits(s, negative, digits)) return false;
  if (digits.empty()) return true;  // out is 0
  if (negative) digits.insert(digits.begin(), '-');
  return strictInteger(digits, lo, hi, out);
}

// Both rules for any integer type, on the 64-bit core.
template <typename T>
bool wholeOf(std::string_view s, T& out) {
  long long v;
  const bool ok = wholeInteger(s, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v);
  out = static_cast<T>(v);
  return ok;
}

template <typename T>
bool strictOf(std::string_view s, T& out) {
  long long v;
  const bool ok = strictInteger(s, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v);
  out = static_cast<T>(v);
  return ok;
}

}  // namespace

bool wholeInt(std::string_view s, int& out) { return wholeOf(s, out); }
bool wholeInt64(std::string_view s, long long& out) { return wholeOf(s, out); }
bool strictInt(std::string_view s, int& out) { return strictOf(s, out); }
bool strictInt64(std::string_view s, long long& out) { return strictOf(s, out); }

bool isWholeText(std::string_view s) {
  bool negative;
  std::string digits;
  s = trim(s);
  return !s.empty() && wholeDigits(s, negative, digits);
}

namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// [+-]digits[.digits] with at most 15 digits: digits and power of ten are exact doubles
// and division rounds their quotient correctly, as the parser rounds the decimal.
bool shortDecimal(std::string_view s, double& out) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  uint64_t digits = 0;
  int count = 0, fraction = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    const unsigned d = static_cast<unsigned>(s[i] - '0');
    if (d <= 9) {
      if (++count > 15) return false;
      digits = digits * 10 + d;
      fraction += point;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (count == 0) return false;
  const double v = static_cast<double>(digits) / kPowersOfTen[fraction];
  out = negative ? -v : v;
  return true;
}

}  // namespace

bool strictDouble(std::string_view s, double& out) {
  out = 0;
  s = trim(s);
  if (shortDecimal(s, out)) return true;
  if (!hasRealForm(s)) return false;
  std::string_view body = s.front() == '+' ? s.substr(1) : s;
  double v = 0;
  const auto res = std::from_chars(body.data(), body.data() + body.size(), v);
  if (res.ec == std::errc() && res.ptr == body.data() + body.size()) {
    out = v;
    return true;
  }
  if (res.ec != std::errc::result_out_of_range) return false;
  // Overflow or underflow: strtod tells them apart.
  const std::string copy(s);
  v = std::strtod(copy.c_str(), nullptr);
  if (std::isinf(v)) return false;
  out = v;
  return true;
}

bool strictFloat(std::string_view s, float& out) {
  out = 0;
  double v;
  if (!strictDouble(s, v) || std::fabs(v) > FLT_MAX) return false;
  out = static_cast<float>(v);
  return true;
}

}  // namespace tavix
