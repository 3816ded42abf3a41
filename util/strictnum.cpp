#include "util/strictnum.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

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

// Sign and digits, accumulated with an overflow check against [lo, hi].
bool strictInteger(std::string_view s, long long lo, long long hi, long long& out) {
  out = 0;
  s = trim(s);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  // Accumulate towards the sign so that the most negative value fits.
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!isDigit(s[i])) return false;
    const int d = s[i] - '0';
    if (negative) {
      if (v < (lo + d) / 10) return false;
      v = v * 10 - d;
    } else {
      if (v > (hi - d) / 10) return false;
      v = v * 10 + d;
    }
  }
  out = v;
  return true;
}

}  // namespace

bool strictInt(std::string_view s, int& out) {
  long long v;
  const bool ok = strictInteger(s, INT_MIN, INT_MAX, v);
  out = static_cast<int>(v);
  return ok;
}

bool strictInt64(std::string_view s, long long& out) {
  return strictInteger(s, LLONG_MIN, LLONG_MAX, out);
}

bool strictDouble(std::string_view s, double& out) {
  out = 0;
  s = trim(s);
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
