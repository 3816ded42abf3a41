#include "model/markerfile.h"

#include <cstdio>

namespace tavix {

bool isBinaryMarkerFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char head[sizeof kMarkerFileMagic];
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
  const auto u = static_cast<uint16_t>(v);
  out += static_cast<char>(u & 0xff);
  out += static_cast<char>(u >> 8);
}

namespace {

template <class T>
T loadLE(const char* p, size_t n) {
  uint64_t v = 0;
  for (size_t i = n; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return static_cast<T>(v);
}

}  // namespace

bool ByteCursor::u8(uint8_t& v) {
  if (!take(1)) return false;
  v = static_cast<uint8_t>(*p_++);
  return true;
}

bool ByteCursor::i16(int16_t& v) {
  if (!take(2)) return false;
  v = static_cast<int16_t>(loadLE<uint16_t>(p_, 2));
  p_ += 2;
  return true;
}

bool ByteCursor::u32(uint32_t& v) {
  if (!take(4)) return false;
  v = loadLE<uint32_t>(p_, 4);
  p_ += 4;
  return true;
}

bool ByteCursor::i32(int32_t& v) {
  uint32_t u;
  if (!u32(u)) return false;
  v = static_cast<int32_t>(u);
  return true;
}

bool ByteCursor::u64(uint64_t& v) {
  if (!take(8)) return false;
  v = loadLE<uint64_t>(p_, 8);
  p_ += 8;
  return true;
}

bool ByteCursor::bytes(size_t n, std::string_view& v) {
  if (!take(n)) return false;
  v = std::string_view(p_, n);
  p_ += n;
  return true;
}

std::string damagedReason(const std::string& what) { return "damaged binary table: " + what; }

}  // namespace tavix
