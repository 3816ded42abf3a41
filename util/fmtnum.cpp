/*
 * Writes numbers into caller buffers or onto strings with std::to_chars, whose general format at
 * precision 6 gives the same text as a default-formatted stream, and hands non-finite values to
 * snprintf.
 */
#include "util/fmtnum.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tavix {

char* formatDouble(double v, char* buf) {
  if (!std::isfinite(v)) {
    // Rare: let printf spell inf/nan exactly as the stream does.
    int len = std::snprintf(buf, kDoubleTextMax, "%g", v);
    return buf + len;
  }
  // Six significant digits, choosing fixed or exponent form as %g does: 1234567 becomes
  // "1.23457e+06" and 0.121304 stays as it is.
  auto res = std::to_chars(buf, buf + kDoubleTextMax, v, std::chars_format::general, 6);
  return res.ptr;
}

void appendDouble(std::string& out, double v) {
  char buf[kDoubleTextMax];
  char* end = formatDouble(v, buf);
  out.append(buf, static_cast<size_t>(end - buf));
}

void appendInt(std::string& out, long long v) {
  // 24 characters hold the longest long long, which is 20 characters including the sign.
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<size_t>(res.ptr - buf));
}

}  // namespace tavix
