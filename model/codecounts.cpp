#include "model/codecounts.h"

#include <array>
#include <cstdint>
#include <map>

namespace tavix {

CodeCounts countCodesPlain(const short* codes, size_t size) {
  // Codes below kSmall are counted in arrays (four interleaved, so that runs of one
  // code do not wait on each other), larger ones in an ordered map; every array code
  // is smaller than every map code, so the walk below stays in ascending code order.
  constexpr int kSmall = 64, kBanks = 4;
  uint32_t banks[kBanks][kSmall] = {};
  std::map<short, long long> large;
  size_t i = 0;
  auto add = [&](int bank, short code) {
    if (static_cast<unsigned short>(code) < kSmall) {
      ++banks[bank][code];
    } else if (code > 0) {
      ++large[code];
    }  // negative codes are missing
  };
  for (; i + kBanks <= size; i += kBanks)
    for (int b = 0; b < kBanks; ++b) add(b, codes[i + b]);
  for (; i < size; ++i) add(0, codes[i]);
  long long small[kSmall];
  for (int code = 0; code < kSmall; ++code) {
    small[code] = 0;
    for (int b = 0; b < kBanks; ++b) small[code] += banks[b][code];
  }
  CodeCounts c;
  c.h = small[1];
  for (int code = 1; code < kSmall; ++code) c.n += small[code];
  for (const auto& [code, count] : large) c.n += count;
  // Code 1 counts 0 here, so it stays the major only when no homozygote is present.
  for (int g = 2; g < kSmall; ++g) {
    if (small[g] > c.majorCount) {
      c.major = static_cast<short>(g);
      c.majorCount = small[g];
    }
  }
  for (const auto& [g, count] : large) {
    if (count > c.majorCount) {
      c.major = g;
      c.majorCount = count;
    }
  }
  return c;
}

namespace {

// Per byte value: how many of its four samples hold class 1, 2 and 3, a byte each.
std::array<uint32_t, 256> classLookup() {
  std::array<uint32_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v)
    for (unsigned s = 0; s < 4; ++s) {
      const unsigned k = (v >> (2 * s)) & 3;
      if (k) t[v] += 1u << (8 * (k - 1));
    }
  return t;
}

}  // namespace

CodeCounts countCodes(const PackedCodes& codes) {
  if (codes.wide()) return countCodesPlain(codes.wideCodes(), codes.size());
  static const std::array<uint32_t, 256> lookup = classLookup();
  // Byte fields of up to 63 bytes (252 samples) cannot overflow; then they are flushed.
  constexpr size_t kRun = 63;
  const uint8_t* d = codes.bytes();
  const size_t bytes = (codes.size() + 3) / 4;
  long long perClass[4] = {0, 0, 0, 0};
  for (size_t from = 0; from < bytes; from += kRun) {
    const size_t to = from + kRun < bytes ? from + kRun : bytes;
    uint32_t acc = 0;
    for (size_t b = from; b < to; ++b) acc += lookup[d[b]];
    for (int k = 1; k <= 3; ++k) perClass[k] += (acc >> (8 * (k - 1))) & 0xff;
  }
  // The class table ascends, so the walk meets the codes in the reference's order; the
  // unused bits of the last byte are class 0, which is never read.
  CodeCounts c;
  const short* table = codes.table();
  for (int k = 1; k <= codes.classes(); ++k) {
    const short code = table[k];
    if (code < 1) continue;
    c.n += perClass[k];
    if (code == 1) {
      c.h = perClass[k];
    } else if (perClass[k] > c.majorCount) {
      c.major = code;
      c.majorCount = perClass[k];
    }
  }
  return c;
}

}  // namespace tavix
