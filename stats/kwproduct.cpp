#include "stats/kwproduct.h"

#include <algorithm>
#include <utility>

// x86 processors with AVX-512 VNNI take the vector kernel; other builds the plain loops.
#if defined(__x86_64__) || defined(__i386__)
#define KW_PRODUCT_VNNI 1
#include <immintrin.h>
#else
#define KW_PRODUCT_VNNI 0
#endif

namespace tavix {

namespace {

// Rows per panel: two vectors of sixteen 32-bit lanes.
constexpr size_t kPanel = 32;
// Vectors per tile of the vector kernel: two accumulators each, 16 of the 32 registers
// (more spend the load ports on broadcasts and measured slower).
constexpr size_t kTile = 8;

int32_t lowHalf(int32_t x) { return static_cast<int16_t>(static_cast<uint32_t>(x) & 0xffff); }
int32_t highHalf(int32_t x) { return static_cast<int16_t>(static_cast<uint32_t>(x) >> 16); }

int32_t packPair(int32_t low, int32_t high) {
  return static_cast<int32_t>((static_cast<uint32_t>(low) & 0xffff) |
                              (static_cast<uint32_t>(high) << 16));
}

}  // namespace

bool KwIntegerProduct::vectorised() {
#if KW_PRODUCT_VNNI
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vnni");
  return has;
#else
  return false;
#endif
}

void KwIntegerProduct::setRows(const uint64_t* bits, size_t rows, size_t words, size_t n) {
  n_ = n;
  pairs_ = (n + 1) / 2;
  rows_ = rows;
  panels_ = (rows + kPanel - 1) / kPanel;
  panel_.resize(panels_ * pairs_ * kPanel);  // every entry written below
  offset_.assign(panels_ * kPanel, 0);
  const uint64_t lastWord = n % 64 == 0 ? ~uint64_t{0} : (uint64_t{1} << (n % 64)) - 1;
  for (size_t p = 0; p < panels_; ++p) {
    int32_t* panel = &panel_[p * pairs_ * kPanel];
    const size_t first = p * kPanel, here = std::min(kPanel, rows - first);
    // A word of every row of the panel at a time, written out pair by pair in panel order.
    for (size_t w = 0; w < words; ++w) {
      uint64_t x[kPanel] = {};
      for (size_t j = 0; j < here; ++j) {
        x[j] = bits[(first + j) * words + w] & (w + 1 == words ? lastWord : ~uint64_t{0});
        offset_[first + j] += __builtin_popcountll(x[j]);
      }
      for (size_t k = 32 * w, end = std::min(pairs_, 32 * w + 32); k < end; ++k) {
        const unsigned shift = static_cast<unsigned>(2 * (k - 32 * w));
        int32_t* to = panel + k * kPanel;
        for (size_t j = 0; j < kPanel; ++j)
          to[j] = static_cast<int32_t>(((x[j] >> shift) & 1) | (((x[j] >> shift) & 2) << 15));
      }
    }
  }
  for (size_t r = 0; r < rows; ++r) offset_[r] *= static_cast<int32_t>(n + 1);
}

template <class Real>
void KwIntegerProduct::setVectors(const Real* twice, const char* usable, size_t count, size_t n) {
  vectors_ = count;
  // Tiles of kTile vectors, pair by pair: a step of the kernel reads one run of memory.
  vector_.assign((count + kTile - 1) / kTile * kTile * pairs_, 0);
  const int32_t centre = static_cast<int32_t>(n + 1);
  for (size_t v = 0; v < count; ++v) {
    if (!usable[v]) continue;
    const Real* t = twice + v * n;
    int32_t* to = &vector_[v / kTile * kTile * pairs_ + v % kTile];
    for (size_t k = 0; k < n / 2; ++k)
      to[k * kTile] = packPair(static_cast<int32_t>(t[2 * k]) - centre,
                               static_cast<int32_t>(t[2 * k + 1]) - centre);
    if (n % 2 == 1) to[n / 2 * kTile] = packPair(static_cast<int32_t>(t[n - 1]) - centre, 0);
  }
}

template <class Real>
void KwIntegerProduct::multiply(Real* out, bool plain) const {
  if (rows_ == 0 || vectors_ == 0) return;
  if (!plain && vectorised()) return multiplyVnni(out);
  multiplyPlain(out);
}

template <class Real>
void KwIntegerProduct::multiplyPlain(Real* out) const {
  for (size_t v = 0; v < vectors_; ++v) {
    const int32_t* vec = &vector_[v / kTile * kTile * pairs_ + v % kTile];
    for (size_t r = 0; r < rows_; ++r) {
      const int32_t* panel = &panel_[(r / kPanel) * pairs_ * kPanel + r % kPanel];
      int32_t sum = 0;
      for (size_t k = 0; k < pairs_; ++k) {
        const int32_t a = panel[k * kPanel], b = vec[k * kTile];
        sum += lowHalf(a) * lowHalf(b) + highHalf(a) * highHalf(b);
      }
      out[v * rows_ + r] = static_cast<Real>(sum + offset_[r]);
    }
  }
}

#if KW_PRODUCT_VNNI

namespace {

#define KW_VNNI_TARGET __attribute__((target("avx512f,avx512bw,avx512vnni")))

// Sixteen 32-bit sums out as Real, the lanes of mask only. The zero-masked conversions
// spare GCC's warning about the undefined sources of the plain ones.
KW_VNNI_TARGET inline void store16(float* to, __mmask16 mask, __m512i sums) {
  _mm512_mask_storeu_ps(to, mask, _mm512_maskz_cvtepi32_ps(0xffff, sums));
}
KW_VNNI_TARGET inline void store16(double* to, __mmask16 mask, __m512i sums) {
  const __m256i low = _mm512_maskz_extracti64x4_epi64(0xff, sums, 0);
  const __m256i high = _mm512_maskz_extracti64x4_epi64(0xff, sums, 1);
  _mm512_mask_storeu_pd(to, static_cast<__mmask8>(mask & 0xff),
                        _mm512_maskz_cvtepi32_pd(0xff, low));
  _mm512_mask_storeu_pd(to + 8, static_cast<__mmask8>(mask >> 8),
                        _mm512_maskz_cvtepi32_pd(0xff, high));
}

// One panel (rowsHere of its kPanel rows written) against Tile vectors: the panel's pairs
// stay in two registers a step, each vector's pair is broadcast from memory.
template <int Tile, class Real>
KW_VNNI_TARGET void panelTile(const int32_t* panel, const int32_t* vec, size_t pairs,
                              const int32_t* offset, size_t rowsHere, Real* out, size_t stride) {
  __m512i low[Tile], high[Tile];
#pragma GCC unroll 16
  for (int g = 0; g < Tile; ++g) {
    low[g] = _mm512_setzero_si512();
    high[g] = _mm512_setzero_si512();
  }
  for (size_t k = 0; k < pairs; ++k) {
    const __m512i a = _mm512_loadu_si512(panel + k * kPanel);
    const __m512i b = _mm512_loadu_si512(panel + k * kPanel + 16);
#pragma GCC unroll 16
    for (int g = 0; g < Tile; ++g) {
      const __m512i x = _mm512_set1_epi32(vec[k * kTile + static_cast<size_t>(g)]);
      // Written out: around the intrinsic GCC copies every accumulator to another register
      // and back each step, which halves the rate.
      asm("vpdpwssd %2, %1, %0" : "+v"(low[g]) : "v"(a), "v"(x));
      asm("vpdpwssd %2, %1, %0" : "+v"(high[g]) : "v"(b), "v"(x));
    }
  }
  const __m512i offLow = _mm512_loadu_si512(offset), offHigh = _mm512_loadu_si512(offset + 16);
  const __mmask16 maskLow = rowsHere >= 16 ? __mmask16(0xffff)
                                           : static_cast<__mmask16>((1u << rowsHere) - 1);
  const __mmask16 maskHigh = rowsHere >= 32   ? __mmask16(0xffff)
                             : rowsHere <= 16 ? __mmask16(0)
                                              : static_cast<__mmask16>((1u << (rowsHere - 16)) - 1);
#pragma GCC unroll 16
  for (int g = 0; g < Tile; ++g) {
    Real* to = out + static_cast<size_t>(g) * stride;
    store16(to, maskLow, _mm512_add_epi32(low[g], offLow));
    if (maskHigh != 0) store16(to + 16, maskHigh, _mm512_add_epi32(high[g], offHigh));
  }
}

template <class Real>
using PanelTile = void (*)(const int32_t*, const int32_t*, size_t, const int32_t*, size_t, Real*,
                           size_t);

template <class Real, int... Tiles>
constexpr PanelTile<Real> tileOf(int tile, std::integer_sequence<int, Tiles...>) {
  constexpr PanelTile<Real> table[] = {&panelTile<Tiles + 1, Real>...};
  return table[tile - 1];
}

}  // namespace

template <class Real>
void KwIntegerProduct::multiplyVnni(Real* out) const {
  // A panel stays in the first-level cache while every vector passes it.
  for (size_t p = 0; p < panels_; ++p) {
    const int32_t* panel = &panel_[p * pairs_ * kPanel];
    const size_t first = p * kPanel, rowsHere = std::min(kPanel, rows_ - first);
    for (size_t v = 0; v < vectors_; v += kTile) {
      const int tile = static_cast<int>(std::min(kTile, vectors_ - v));
      tileOf<Real>(tile, std::make_integer_sequence<int, static_cast<int>(kTile)>())(
          panel, &vector_[v * pairs_], pairs_, &offset_[first], rowsHere, out + v * rows_ + first,
          rows_);
    }
  }
}

#else

template <class Real>
void KwIntegerProduct::multiplyVnni(Real* out) const {
  multiplyPlain(out);
}

#endif

template void KwIntegerProduct::setVectors(const float*, const char*, size_t, size_t);
template void KwIntegerProduct::setVectors(const double*, const char*, size_t, size_t);
template void KwIntegerProduct::multiply(float*, bool) const;
template void KwIntegerProduct::multiply(double*, bool) const;

}  // namespace tavix
