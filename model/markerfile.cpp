/*
 * Detects the binary marker table by its magic and appends little-endian numbers to a byte string.
 */
#include "model/markerfile.h"

#include <cstdio>

namespace tavix {

bool isBinaryMarkerFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char head[sizeof kMarkerFileMagic];
  // A file shorter than the magic yields fewer bytes and so is not binary.
  const size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return hasMarkerFileMagic(std::string_view(head, got));
}

void putU32(std::string& out, uint32_t v) {
  char b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(v >> (8 * i));
  out.append(b, 4);
}

void putU64(std::string& out, uint64_t v) {
  char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<char>(v >> (8 * i));
  out.append(b, 8);
}

void putI16(std::string& out, int16_t v) {
  // Goes through unsigned so the shift brings in zeros: -2 is 0xFFFE, written FE then FF.
  const auto u = static_cast<uint16_t>(v);
  out += static_cast<char>(u & 0xff);
  out += static_cast<char>(u >> 8);
}

std::string damagedReason(const std::string& what) { return "damaged binary table: " + what; }

}  // namespace tavix
