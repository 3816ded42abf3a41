#include "stats/kwscreen.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#define KW_SCREEN_AVX512 1
#include <immintrin.h>
#else
#define KW_SCREEN_AVX512 0
#endif

namespace tavix {

namespace {

// The margins. In single precision the centred sums are exact integers (or within one
// rounding), sum D^2 / count within about 5e-7 of its value and the tie factor within
// 3e-7; the exact bound adds at most 1e-9 relative and 6e-9 (N + 1) absolute to H.
// Relative 1e-5, absolute 1e-7 (N + 1) on H and 1e-6 on the tie factor cover all that.
constexpr float kRelative = 1e-5f;
constexpr double kAbsolute = 1e-7;
constexpr float kTieSlack = 1e-6f;
// The exact bound gives up below a tie factor of 1e-3; the screen a little above.
constexpr float kTieFloor = 2e-3f;
constexpr size_t kLanes = 16;

// sum D_c^2 / count_c at one corner: the centred sums of the first two classes are x and y,
// the last is -(x + y).
inline float cornerQ(float x, float y, float i0, float i1, float i2) {
  const float z = x + y;
  return x * x * i0 + y * y * i1 + z * z * i2;
}

}  // namespace

void KwFloatScreen::clear() {
  marker_.clear();
  row_.clear();
  for (auto* field : {&c0_, &c1_, &i0_, &i1_, &i2_, &w0_, &w1_, &line_, &slack_, &inverseCube_})
    field->clear();
}

void KwFloatScreen::add(uint32_t m, uint32_t row, const uint32_t* count, uint32_t N,
                        const double* width, double line) {
  // Drop the padding of the last add.
  for (auto* field : {&c0_, &c1_, &i0_, &i1_, &i2_, &w0_, &w1_, &line_, &slack_, &inverseCube_})
    field->resize(marker_.size());
  marker_.push_back(m);
  row_.push_back(static_cast<int32_t>(row));
  const double n = N, square = n * (n + 1);
  c0_.push_back(static_cast<float>(count[0] * (n + 1)));
  c1_.push_back(static_cast<float>(count[1] * (n + 1)));
  i0_.push_back(static_cast<float>(1.0 / count[0]));
  i1_.push_back(static_cast<float>(1.0 / count[1]));
  i2_.push_back(static_cast<float>(1.0 / count[2]));
  w0_.push_back(static_cast<float>(width[0]));
  w1_.push_back(static_cast<float>(width[1]));
  line_.push_back(static_cast<float>(line * square / 3 * (1 - 1e-5)));
  slack_.push_back(static_cast<float>(kAbsolute * (n + 1) * square / 3));
  inverseCube_.push_back(static_cast<float>(1 / (n * n * n - n)));
  // Padded entries are never kept (masked), but must read sane values.
  const size_t padded = (marker_.size() + kLanes - 1) / kLanes * kLanes;
  for (auto* field : {&c0_, &c1_, &i0_, &i1_, &i2_, &w0_, &w1_, &line_, &slack_, &inverseCube_})
    field->resize(padded, 0.0f);
}

size_t KwFloatScreen::notBelow(const float* tops, int64_t vectorTies, bool plain,
                               uint32_t* kept) const {
#if KW_SCREEN_AVX512
  static const bool avx512 = __builtin_cpu_supports("avx512f");
  if (avx512 && !plain) return notBelowAvx512(tops, vectorTies, kept);
#else
  (void)plain;
#endif
  return notBelowPlain(tops, vectorTies, kept);
}

size_t KwFloatScreen::notBelowPlain(const float* tops, int64_t vectorTies, uint32_t* kept) const {
  const float ties = static_cast<float>(vectorTies);
  size_t out = 0;
  for (size_t i = 0; i < marker_.size(); ++i) {
    const float x = tops[row_[i]] - c0_[i], y = tops[row_[i] + 1] - c1_[i];
    const float xl = x - w0_[i], yl = y - w1_[i];
    const float q = std::max(
        std::max(cornerQ(x, y, i0_[i], i1_[i], i2_[i]), cornerQ(xl, y, i0_[i], i1_[i], i2_[i])),
        std::max(cornerQ(x, yl, i0_[i], i1_[i], i2_[i]), cornerQ(xl, yl, i0_[i], i1_[i], i2_[i])));
    const float tie = (1.0f - kTieSlack) - ties * inverseCube_[i];
    const bool below = tie >= kTieFloor && q * (1 + kRelative) + slack_[i] < line_[i] * tie;
    if (!below) kept[out++] = marker_[i];
  }
  return out;
}

#if KW_SCREEN_AVX512

namespace {

__attribute__((target("avx512f"), always_inline)) inline __m512 cornerQ16(__m512 x, __m512 y,
                                                                          __m512 i0, __m512 i1,
                                                                          __m512 i2) {
  const __m512 z = _mm512_add_ps(x, y);
  return _mm512_fmadd_ps(
      _mm512_mul_ps(z, z), i2,
      _mm512_fmadd_ps(_mm512_mul_ps(y, y), i1, _mm512_mul_ps(_mm512_mul_ps(x, x), i0)));
}

}  // namespace

__attribute__((target("avx512f"))) size_t KwFloatScreen::notBelowAvx512(const float* tops,
                                                                        int64_t vectorTies,
                                                                        uint32_t* kept) const {
  const size_t count = marker_.size();
  const __m512 ties = _mm512_set1_ps(static_cast<float>(vectorTies));
  const __m512 tieStart = _mm512_set1_ps(1.0f - kTieSlack), floor = _mm512_set1_ps(kTieFloor);
  const __m512 grow = _mm512_set1_ps(1 + kRelative);
  const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i odd = _mm512_add_epi32(even, _mm512_set1_epi32(1));
  size_t out = 0;
  for (size_t i = 0; i < count; i += kLanes) {
    const size_t here = std::min(kLanes, count - i);
    const __mmask16 valid = here == kLanes ? __mmask16(0xffff)
                                           : static_cast<__mmask16>((1u << here) - 1);
    __m512 t0, t1;
    if (here == kLanes && row_[i + 15] - row_[i] == 30) {
      // Sixteen markers of adjacent rows: two loads, split into both rows.
      const __m512 a = _mm512_loadu_ps(tops + row_[i]), b = _mm512_loadu_ps(tops + row_[i] + 16);
      t0 = _mm512_permutex2var_ps(a, even, b);
      t1 = _mm512_permutex2var_ps(a, odd, b);
    } else {
      const __m512i row = _mm512_maskz_loadu_epi32(valid, row_.data() + i);
      t0 = _mm512_mask_i32gather_ps(_mm512_setzero_ps(), valid, row, tops, 4);
      t1 = _mm512_mask_i32gather_ps(_mm512_setzero_ps(), valid, row, tops + 1, 4);
    }
    const __m512 i0 = _mm512_loadu_ps(&i0_[i]), i1 = _mm512_loadu_ps(&i1_[i]),
                 i2 = _mm512_loadu_ps(&i2_[i]);
    const __m512 x = _mm512_sub_ps(t0, _mm512_loadu_ps(&c0_[i]));
    const __m512 y = _mm512_sub_ps(t1, _mm512_loadu_ps(&c1_[i]));
    const __m512 xl = _mm512_sub_ps(x, _mm512_loadu_ps(&w0_[i]));
    const __m512 yl = _mm512_sub_ps(y, _mm512_loadu_ps(&w1_[i]));
    // The zero-masked forms spare GCC's warning about the undefined sources of the plain.
    const __mmask16 all = 0xffff;
    const __m512 q = _mm512_maskz_max_ps(
        all, _mm512_maskz_max_ps(all, cornerQ16(x, y, i0, i1, i2), cornerQ16(xl, y, i0, i1, i2)),
        _mm512_maskz_max_ps(all, cornerQ16(x, yl, i0, i1, i2), cornerQ16(xl, yl, i0, i1, i2)));
    const __m512 tie = _mm512_fnmadd_ps(ties, _mm512_loadu_ps(&inverseCube_[i]), tieStart);
    const __m512 lhs = _mm512_fmadd_ps(q, grow, _mm512_loadu_ps(&slack_[i]));
    const __mmask16 below = _mm512_cmp_ps_mask(tie, floor, _CMP_GE_OQ) &
                            _mm512_cmp_ps_mask(lhs, _mm512_mul_ps(_mm512_loadu_ps(&line_[i]), tie),
                                               _CMP_LT_OQ);
    const __mmask16 keep = static_cast<__mmask16>(~below & valid);
    if (keep == 0) continue;
    _mm512_mask_compressstoreu_epi32(kept + out, keep,
                                     _mm512_maskz_loadu_epi32(valid, marker_.data() + i));
    out += static_cast<size_t>(__builtin_popcount(keep));
  }
  return out;
}

#endif  // KW_SCREEN_AVX512

}  // namespace tavix
