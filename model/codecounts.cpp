#include "model/codecounts.h"

#include <bit>
#include <cstdint>
#include <cstring>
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

// The pass for K classes: a set bit of bad(x) is a value above K (bits shifted across a
// sample land on odd bits, which kLow leaves out); value 3 needs its own count only when
// K is 3, and with K below 2 the high bits are all 0.
template <int K>
[[gnu::always_inline]] inline bool countPackedK(const uint8_t* bytes, size_t n,
                                                uint32_t perClass[4]) {
  constexpr uint64_t kLow = 0x5555555555555555ull, kHigh = 0xAAAAAAAAAAAAAAAAull;
  const size_t size = (n + 3) / 4;
  uint64_t found = 0;
  uint32_t lo = 0, all = 0, three = 0;
  auto add = [&](uint64_t x) {
    if constexpr (K == 0) found |= x;
    if constexpr (K == 1) found |= x & kHigh;
    if constexpr (K == 2) found |= x & (x >> 1) & kLow;
    if constexpr (K >= 1) lo += static_cast<uint32_t>(std::popcount(x & kLow));
    if constexpr (K >= 2) all += static_cast<uint32_t>(std::popcount(x));
    if constexpr (K == 3) three += static_cast<uint32_t>(std::popcount(x & (x >> 1) & kLow));
  };
  size_t b = 0;
  for (; b + 8 <= size; b += 8) {
    uint64_t x;
    std::memcpy(&x, bytes + b, 8);
    add(x);
  }
  if (b < size) {
    uint64_t x = 0;
    std::memcpy(&x, bytes + b, size - b);  // little-endian order, as the full words
    add(x);
  }
  if (found != 0 || (n % 4 != 0 && (bytes[size - 1] >> (2 * (n % 4))) != 0)) return false;
  // all counts a value 1 once, 2 once and 3 twice; lo counts 1 and 3.
  const uint32_t hi = K >= 2 ? all - lo : 0;
  perClass[0] = 0;
  perClass[1] = lo - three;
  perClass[2] = hi - three;
  perClass[3] = three;
  return true;
}

}  // namespace

// Cloned for processors with a popcount instruction.
__attribute__((target_clones("popcnt", "default"))) bool countPackedClasses(const uint8_t* bytes,
                                                                            size_t n, int classes,
                                                                            uint32_t perClass[4]) {
  switch (classes) {
    case 0:
      return countPackedK<0>(bytes, n, perClass);
    case 1:
      return countPackedK<1>(bytes, n, perClass);
    case 2:
      return countPackedK<2>(bytes, n, perClass);
    default:
      return countPackedK<3>(bytes, n, perClass);
  }
}

CodeCounts countsFromClasses(const uint32_t perClass[4], const short* table, int classes) {
  // The class table ascends, so the walk meets the codes in the reference's order; the
  // unused bits of the last byte are class 0, which is never read.
  CodeCounts c;
  for (int k = 1; k <= classes; ++k) {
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

CodeCounts countCodes(const PackedCodes& codes) {
  if (codes.wide()) return countCodesPlain(codes.wideCodes(), codes.size());
  uint32_t perClass[4];
  // Held codes passed the check when they were packed or taken over.
  countPackedClasses(codes.bytes(), codes.size(), codes.classes(), perClass);
  return countsFromClasses(perClass, codes.table(), codes.classes());
}

}  // namespace tavix
