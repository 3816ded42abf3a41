/*
 * Parses the text of the -seed option into an unsigned 64-bit seed.
 */
#include "mapping/permseed.h"

#include <charconv>

bool readSeed(const std::string& text, uint64_t& seed) {
  const char* const end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, seed);
  // ptr == end rejects trailing text such as 12x, and an out-of-range value fails through ec.
  return !text.empty() && ec == std::errc() && ptr == end;
}

bool validSeed(const std::string& text) {
  uint64_t seed;
  return readSeed(text, seed);
}
