/*
 * Computes a streaming 64-bit hash that does not depend on how the input is split into pieces.
 * update gathers bytes into 8-byte little-endian words and mixes each one into h_ through mixWord.
 * Up to seven leftover bytes wait in pending_ across calls. digest finishes a copy of the state
 * with the zero-padded tail, the total byte count and a final avalanche, so more bytes can be
 * added afterwards. hashFileBlocks streams a file into a caller's Hash64, hashFile wraps it for a
 * whole file, and hex64/parseHex64 convert digests to and from text.
 */
#include "util/hash64.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tavix {

namespace {

constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kMulWord = 0xC2B2AE3D27D4EB4Full;

inline uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// Builds the word from p[7] down to p[0], so p[0] lands in the low byte on any host; bytes 01 02
// followed by zeros give 0x0201.
inline uint64_t loadLE(const unsigned char* p) {
  uint64_t w = 0;
  for (int i = 7; i >= 0; --i) w = (w << 8) | p[i];
  return w;
}

}  // namespace

// The xor-shift keeps a difference in the top bit from passing through the multiply
// alone, where the next word could cancel it.
void Hash64::mixWord(uint64_t w) {
  h_ = rotl(h_ ^ (w * kMulWord), 31) * kMul;
  h_ ^= h_ >> 29;
}

void Hash64::update(const void* data, size_t size) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  size_ += size;
  if (npending_ > 0) {
    // Tops up a partial word first. With 5 bytes pending and 10 new ones, take is 3, the word is
    // mixed, and 7 bytes go to the loop below.
    const size_t take = std::min(size, 8 - npending_);
    std::memcpy(pending_ + npending_, p, take);
    npending_ += take;
    p += take;
    size -= take;
    if (npending_ < 8) return;
    mixWord(loadLE(pending_));
    npending_ = 0;
  }
  for (; size >= 8; p += 8, size -= 8) mixWord(loadLE(p));
  // Fewer than eight bytes remain here; they wait for the next update or for digest.
  std::memcpy(pending_, p, size);
  npending_ = size;
}

void Hash64::updateNumber(uint64_t v) {
  unsigned char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
  update(b, 8);
}

uint64_t Hash64::digest() const {
  // Finishing works on a copy, so digest is const and repeated calls agree.
  uint64_t h = h_;
  // The tail is zero-padded; the length mixed in below keeps "a" and "a\0" apart.
  unsigned char tail[8] = {};
  std::memcpy(tail, pending_, npending_);
  // The tail takes the same step as mixWord without its xor-shift; an empty tail is still mixed in
  // as a zero word.
  h = rotl(h ^ (loadLE(tail) * kMulWord), 31) * kMul;
  h ^= size_;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

FileRead hashFileBlocks(const std::string& path, Hash64& h,
                        const std::function<bool(std::string_view)>& onBlock) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return FileRead::kCannotOpen;
  constexpr size_t kBlock = 1 << 20;
  std::unique_ptr<char[]> buf(new char[kBlock]);
  size_t got;
  while ((got = std::fread(buf.get(), 1, kBlock, f)) > 0) {
    h.update(buf.get(), got);
    // h already holds each block before onBlock sees it, so after kStopped it includes the block
    // that was rejected.
    if (onBlock && !onBlock(std::string_view(buf.get(), got))) {
      std::fclose(f);
      return FileRead::kStopped;
    }
  }
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok ? FileRead::kDone : FileRead::kFailed;
}

bool hashFile(const std::string& path, uint64_t& digest, uint64_t& size) {
  Hash64 h;
  const FileRead r = hashFileBlocks(path, h, nullptr);
  // digest and size are written even when the read failed; only a true result vouches for them.
  digest = h.digest();
  size = h.size();
  return r == FileRead::kDone;
}

std::string hex64(uint64_t v) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) s[i] = kDigits[v & 15];
  return s;
}

bool parseHex64(std::string_view s, uint64_t& v) {
  if (s.size() != 16) return false;
  v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // Each digit shifts in from the right; exactly sixteen digits fill 64 bits, so nothing can
    // overflow.
    v = (v << 4) | static_cast<uint64_t>(d);
  }
  return true;
}

}  // namespace tavix
