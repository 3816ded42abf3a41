/*
 * Packs indicator rows as byte-wide 0/1 flags in panels of 32 rows, and twice-rank vectors as
 * bytes with their low shift bits dropped, then multiplies them into box tops of class sums. It
 * also keeps bit-planes of the dropped bits, which deficit uses to recover the exact sums. setRows
 * fixes n, words, shift and quads, so it must come before setVectors. setVectors picks or fills
 * one of the cached slots, and multiply reads that current slot. When the sample count changes,
 * every slot is invalidated.
 */
#include "stats/kwcoarse.h"

#include <algorithm>
#include <array>
#include <utility>

#include "stats/kwproduct.h"

#if defined(__x86_64__) || defined(__i386__)
#define KW_COARSE_VNNI 1
#include <immintrin.h>
#else
#define KW_COARSE_VNNI 0
#endif

namespace tavix {

namespace {

// Rows per panel: two vectors of sixteen 32-bit lanes.
constexpr size_t kPanel = 32;
// Vectors per tile: two accumulators each, 16 of the 32 registers.
constexpr size_t kTile = 8;

// The four bits of x, one a byte.
constexpr uint32_t spread4(unsigned x) {
  // Each byte holds one sample's flag. For example, x = 5 (binary 0101) gives 0x00010001.
  return (x & 1) | ((x >> 1) & 1) << 8 | ((x >> 2) & 1) << 16 | ((x >> 3) & 1) << 24;
}

}  // namespace

// Smallest shift with 2n >> shift <= 255. For example, n = 500 gives 1000 >> 2 = 250, so the shift
// is 2.
int KwCoarseProduct::shiftFor(size_t n) {
  int shift = 0;
  while (((2 * n) >> shift) > 255) ++shift;
  return shift;
}

void KwCoarseProduct::setRows(const uint64_t* bits, size_t rows, size_t words, size_t n) {
  static constexpr auto kSpread = [] {
    std::array<uint32_t, 16> t{};
    for (unsigned x = 0; x < 16; ++x) t[x] = spread4(x);
    return t;
  }();
  // The packed layout depends on quads and shift, so a version match across sample counts would
  // read vectors packed for another layout.
  if (n != n_) {
    for (Vectors& slot : slots_) slot.version = 0;  // packed for another sample count
  }
  n_ = n;
  words_ = words;
  shift_ = shiftFor(n);
  quads_ = (n + 3) / 4;
  rows_ = rows;
  panels_ = (rows + kPanel - 1) / kPanel;
  // Rows past `here` get zero flags because x starts zeroed.
  panel_.resize(panels_ * quads_ * kPanel);  // every entry written below
  // Popcounts of members accumulate here first; at the end each count is turned into
  // width(members).
  offset_.assign(panels_ * kPanel, 0);
  // Clears the padding bits past n so they count neither as members nor in products. For example,
  // n = 70 gives the mask 0x3f on the last word.
  const uint64_t lastWord = n % 64 == 0 ? ~uint64_t{0} : (uint64_t{1} << (n % 64)) - 1;
  for (size_t p = 0; p < panels_; ++p) {
    int32_t* panel = &panel_[p * quads_ * kPanel];
    const size_t first = p * kPanel, here = std::min(kPanel, rows - first);
    for (size_t w = 0; w < words; ++w) {
      uint64_t x[kPanel] = {};
      for (size_t j = 0; j < here; ++j) {
        x[j] = bits[(first + j) * words + w] & (w + 1 == words ? lastWord : ~uint64_t{0});
        offset_[first + j] += __builtin_popcountll(x[j]);
      }
      // A 64-bit word holds 16 quads, and quad k takes nibble k - 16w. For example, w = 1 and k =
      // 17 give shift 4, which is samples 68 to 71.
      for (size_t k = 16 * w, end = std::min(quads_, 16 * w + 16); k < end; ++k) {
        const unsigned shift = static_cast<unsigned>(4 * (k - 16 * w));
        int32_t* to = panel + k * kPanel;
        for (size_t j = 0; j < kPanel; ++j)
          to[j] = static_cast<int32_t>(kSpread[(x[j] >> shift) & 0xf]);
      }
    }
  }
  // Adding members * (2^shift - 1) treats every dropped bit as set, which makes the result the top
  // of the box.
  for (size_t r = 0; r < rows; ++r) offset_[r] = static_cast<int32_t>(width(offset_[r]));
}

void KwCoarseProduct::setVectors(uint64_t version, const float* twice, const char* usable,
                                 size_t count, size_t n) {
  for (size_t k = 0; k < kSlots; ++k) {
    // Version 0 never matches, so it is always repacked.
    if (version != 0 && slots_[k].version == version && slots_[k].count == count) {
      current_ = k;
      return;
    }
  }
  // Round-robin replacement overwrites the slot filled longest ago.
  current_ = next_;
  next_ = (next_ + 1) % kSlots;
  Vectors& slot = slots_[current_];
  slot.version = version;
  slot.count = count;
  std::vector<uint32_t>& packed = slot.packed;
  std::vector<uint64_t>& planes = slot.planes;
  // Rounded up to whole tiles so the kernel reads complete tiles; unusable vectors stay zero.
  packed.assign((count + kTile - 1) / kTile * kTile * quads_, 0);
  planes.assign(count * static_cast<size_t>(shift_) * words_, 0);
  const uint32_t low = (uint32_t{1} << shift_) - 1;
  for (size_t v = 0; v < count; ++v) {
    if (!usable[v]) continue;
    const float* t = twice + v * n;
    // Vector v sits in lane v % kTile of tile v / kTile, and sample i goes to quad i / 4, byte i %
    // 4.
    uint32_t* to = &packed[v / kTile * kTile * quads_ + v % kTile];
    uint64_t* plane = planes.data() + v * static_cast<size_t>(shift_) * words_;
    for (size_t i = 0; i < n; ++i) {
      const uint32_t x = static_cast<uint32_t>(t[i]);
      to[i / 4 * kTile] |= (x >> shift_) << (8 * (i % 4));
      // Each clear low bit b puts the exact value 2^b below the top. For example, with shift 2 and
      // x = 9, the byte is 2, clear is 2, the top is 2·4 + 3 = 11, and the deficit of 2 gives back
      // 9.
      const uint32_t clear = ~x & low;
      for (int b = 0; b < shift_; ++b)
        plane[static_cast<size_t>(b) * words_ + i / 64] |= uint64_t{(clear >> b) & 1} << (i % 64);
    }
  }
}

void KwCoarseProduct::multiply(float* out, bool plain) const {
  // Returns with nothing written when there are no rows or the current slot holds no vectors.
  if (rows_ == 0 || at().count == 0) return;
  if (!plain && KwIntegerProduct::vectorised()) return multiplyVnni(out);
  multiplyPlain(out);
}

void KwCoarseProduct::multiplyPlain(float* out) const {
  for (size_t v = 0; v < at().count; ++v) {
    const uint32_t* vec = &at().packed[v / kTile * kTile * quads_ + v % kTile];
    for (size_t r = 0; r < rows_; ++r) {
      const int32_t* panel = &panel_[(r / kPanel) * quads_ * kPanel + r % kPanel];
      int32_t sum = 0;
      for (size_t k = 0; k < quads_; ++k) {
        const uint32_t a = static_cast<uint32_t>(panel[k * kPanel]), b = vec[k * kTile];
        // Four byte products are summed per quad, the same arithmetic as vpdpbusd, so both paths
        // give equal values.
        for (unsigned byte = 0; byte < 32; byte += 8)
          sum += static_cast<int32_t>(((a >> byte) & 0xff) * ((b >> byte) & 0xff));
      }
      // Shifts back the dropped bits' place and adds the row's width to form the box top.
      out[v * rows_ + r] = static_cast<float>((sum << shift_) + offset_[r]);
    }
  }
}

#if KW_COARSE_VNNI

namespace {

#define KW_VNNI_TARGET __attribute__((target("avx512f,avx512bw,avx512vnni")))

// One panel (rowsHere of its kPanel rows written) against Tile vectors, as the 16-bit
// kernel of kwproduct.cpp: the panel's quads in two registers a step, each vector's quad
// broadcast.
template <int Tile>
KW_VNNI_TARGET void quadTile(const int32_t* panel, const uint32_t* vec, size_t quads,
                             const int32_t* offset, int shift, size_t rowsHere, float* out,
                             size_t stride) {
  // One accumulator pair per vector: rows 0 to 15 of the panel and rows 16 to 31.
  __m512i low[Tile], high[Tile];
#pragma GCC unroll 16
  for (int g = 0; g < Tile; ++g) {
    low[g] = _mm512_setzero_si512();
    high[g] = _mm512_setzero_si512();
  }
  for (size_t k = 0; k < quads; ++k) {
    const __m512i a = _mm512_loadu_si512(panel + k * kPanel);
    const __m512i b = _mm512_loadu_si512(panel + k * kPanel + 16);
#pragma GCC unroll 16
    for (int g = 0; g < Tile; ++g) {
      const __m512i x = _mm512_set1_epi32(
          static_cast<int>(vec[k * kTile + static_cast<size_t>(g)]));
      // Unsigned ranks (x) against signed 0/1 indicators; written out for the reason
      // kwproduct.cpp gives.
      asm("vpdpbusd %2, %1, %0" : "+v"(low[g]) : "v"(x), "v"(a));
      asm("vpdpbusd %2, %1, %0" : "+v"(high[g]) : "v"(x), "v"(b));
    }
  }
  // Both loads stay in bounds because offset_ is padded to whole panels.
  const __m512i offLow = _mm512_loadu_si512(offset), offHigh = _mm512_loadu_si512(offset + 16);
  const __m128i by = _mm_cvtsi32_si128(shift);
  // Stores are limited to the rows written. For example, rowsHere = 20 gives maskLow 0xffff and
  // maskHigh 0xf, and maskHigh 0 skips the upper store.
  const __mmask16 maskLow = rowsHere >= 16 ? __mmask16(0xffff)
                                           : static_cast<__mmask16>((1u << rowsHere) - 1);
  const __mmask16 maskHigh = rowsHere >= 32   ? __mmask16(0xffff)
                             : rowsHere <= 16 ? __mmask16(0)
                                              : static_cast<__mmask16>((1u << (rowsHere - 16)) - 1);
#pragma GCC unroll 16
  for (int g = 0; g < Tile; ++g) {
    // stride is rows_, so vector g's sums land in its own output row.
    float* to = out + static_cast<size_t>(g) * stride;
    const __m512i lo = _mm512_add_epi32(_mm512_maskz_sll_epi32(0xffff, low[g], by), offLow);
    _mm512_mask_storeu_ps(to, maskLow, _mm512_maskz_cvtepi32_ps(0xffff, lo));
    if (maskHigh != 0) {
      const __m512i hi = _mm512_add_epi32(_mm512_maskz_sll_epi32(0xffff, high[g], by), offHigh);
      _mm512_mask_storeu_ps(to + 16, maskHigh, _mm512_maskz_cvtepi32_ps(0xffff, hi));
    }
  }
}

using QuadTile = void (*)(const int32_t*, const uint32_t*, size_t, const int32_t*, int, size_t,
                          float*, size_t);

template <int... Tiles>
constexpr QuadTile quadTileOf(int tile, std::integer_sequence<int, Tiles...>) {
  // Picks the instantiation for tile sizes 1 to kTile, so a partial last tile uses only as many
  // accumulators as it has vectors.
  constexpr QuadTile table[] = {&quadTile<Tiles + 1>...};
  return table[tile - 1];
}

}  // namespace

void KwCoarseProduct::multiplyVnni(float* out) const {
  for (size_t p = 0; p < panels_; ++p) {
    const int32_t* panel = &panel_[p * quads_ * kPanel];
    const size_t first = p * kPanel, rowsHere = std::min(kPanel, rows_ - first);
    const size_t vectors = at().count;
    for (size_t v = 0; v < vectors; v += kTile) {
      // For example, 11 vectors run as a tile of 8, then a tile of 3.
      const int tile = static_cast<int>(std::min(kTile, vectors - v));
      // v is a multiple of kTile here, so v * quads_ is the start of its tile in packed.
      quadTileOf(tile, std::make_integer_sequence<int, static_cast<int>(kTile)>())(
          panel, &at().packed[v * quads_], quads_, &offset_[first], shift_, rowsHere,
          out + v * rows_ + first, rows_);
    }
  }
}

#else

// Without x86 intrinsics the plain loops give the same values.
void KwCoarseProduct::multiplyVnni(float* out) const { multiplyPlain(out); }

#endif

}  // namespace tavix
