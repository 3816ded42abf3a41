/*
 * Reads decimal digit strings into a long long, refusing any sign, other character or overflow.
 */
#include "util/wholenumber.h"

#include <charconv>
#include <system_error>

namespace tavix {

bool readWholeNumber(const std::string& text, long long& value) {
  if (text.empty()) return false;
  // Checking the digits first stops from_chars from accepting a leading minus sign.
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace tavix
