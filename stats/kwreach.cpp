/*
 * Evaluates the first bound of the largest-statistic scan for a batch of three-class markers. add
 * copies each KwBound into bound_ for the plain loop and splits its fields into parallel arrays,
 * so the AVX2 and AVX-512 loops can load four or eight entries per instruction. reaches picks a
 * loop by processor and the plain flag, fills reach, tieLow and centre for every entry, then
 * records the first entry whose centre beats the caller's highest. kwNotBelowLine then filters
 * such results against a line with branch-free loops, keeping ascending indices.
 */
#include "stats/kwreach.h"

#include <algorithm>
#include <limits>

// x86 processors take vector loops where they have them; other builds the plain ones.
#if defined(__x86_64__) || defined(__i386__)
#define KW_REACH_VECTOR 1
#include <immintrin.h>

#include "stats/kwcorner.h"
#else
#define KW_REACH_VECTOR 0
#endif

namespace tavix {

namespace {

#if KW_REACH_VECTOR
// The CPU query runs only on the first call; the function-local static keeps its answer for every
// later call.
bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

bool hasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512f");
  return has;
}
#endif

}  // namespace

// Every parallel array is cleared together because the vector loops index all of them with the
// same i, so each must keep row_'s length.
void KwReachBatch::clear() {
  row_.clear();
  bound_.clear();
  for (auto* field : {&q0_, &q1_, &q2_, &w0_, &w1_, &total_, &twelve_, &offset_, &inverseCube_})
    field->clear();
}

// Each call appends exactly one element to every array, keeping them equal in length; row is
// stored as int32_t because the AVX2 gather takes 32-bit indices and the adjacency test subtracts
// rows.
void KwReachBatch::add(uint32_t row, const KwBound& b) {
  row_.push_back(static_cast<int32_t>(row));
  bound_.push_back(b);
  q0_.push_back(b.quarterInv[0]);
  q1_.push_back(b.quarterInv[1]);
  q2_.push_back(b.quarterInv[2]);
  w0_.push_back(b.width[0]);
  w1_.push_back(b.width[1]);
  total_.push_back(b.total);
  twelve_.push_back(b.twelveOverSquare);
  offset_.push_back(b.offset);
  inverseCube_.push_back(b.inverseCube);
}

void KwReachBatch::reaches(const float* product, int64_t vectorTies, bool plain, double* reach,
                           double* tieLow, double* centre, size_t& at, double& highest) const {
  const size_t count = row_.size();
  // most starts at the caller's highest, so a batch whose centres never exceed it leaves at and
  // highest untouched.
  double most = highest;
#if KW_REACH_VECTOR
  // The AVX-512 loop returns its own maximum, so from here on plain is reused to mean the scalar
  // scan below can be skipped; the other two loops set it false so the scan runs.
  if (!plain && hasAvx512()) {
    most = std::max(most, reachesAvx512(product, vectorTies, reach, tieLow, centre));
    plain = true;  // the highest centre is found
  } else if (!plain && hasAvx2()) {
    reachesAvx2(product, vectorTies, reach, tieLow, centre);
    plain = false;
  } else {
    reachesPlain(product, vectorTies, reach, tieLow, centre);
    plain = false;
  }
#else
  reachesPlain(product, vectorTies, reach, tieLow, centre);
  plain = false;
#endif
  if (!plain) {
    // Four running maxima rather than one chain.
    double top[4] = {highest, highest, highest, highest};
    // Example with count 6: entries 0 to 3 go one to each of top[0..3], and entries 4 and 5 go
    // into top[0] in the tail loop. A NaN centre never wins the > comparison, so it never becomes
    // the maximum.
    size_t k = 0;
    for (; k + 4 <= count; k += 4)
      for (int j = 0; j < 4; ++j) top[j] = centre[k + j] > top[j] ? centre[k + j] : top[j];
    for (; k < count; ++k) top[0] = centre[k] > top[0] ? centre[k] : top[0];
    most = std::max(std::max(top[0], top[1]), std::max(top[2], top[3]));
  }
  // An equal or NaN result leaves the caller's state alone: only a strictly higher centre moves
  // at, so an earlier batch keeps a tie.
  if (!(most > highest)) return;
  // The first entry that holds the most.
  size_t k = 0;
  while (centre[k] != most) ++k;
  // The search above always stops, because once most exceeds highest it must have come from one of
  // this batch's centres.
  at = k;
  highest = most;
}

void KwReachBatch::reachesPlain(const float* product, int64_t vectorTies, double* reach,
                                double* tieLow, double* centre, size_t from) const {
  for (size_t i = from; i < row_.size(); ++i) {
    // Both sums are two consecutive floats starting at product[row_[i]], widened to double before
    // any arithmetic.
    const double top[kKwBoundClasses] = {product[row_[i]], product[row_[i] + 1]};
    const KwReach r = kwReachOf<3>(bound_[i], top, bound_[i].width, vectorTies);
    reach[i] = r.reach;
    tieLow[i] = r.tieLow;
    centre[i] = kwCentre<3>(bound_[i], top);
  }
}

#if KW_REACH_VECTOR

namespace {

// The same for eight boxes.
__attribute__((target("avx512f"), optimize("fp-contract=off"), always_inline)) inline __m512d
cornerS8(__m512d t0, __m512d t1, __m512d q0, __m512d q1, __m512d q2, __m512d total) {
  // s = t0²·q0 + t1²·q1 + last²·q2, with last = total − (t0 + t1); with fp-contract off, each
  // multiply and add rounds separately.
  __m512d s = _mm512_mul_pd(_mm512_mul_pd(t0, t0), q0);
  s = _mm512_add_pd(s, _mm512_mul_pd(_mm512_mul_pd(t1, t1), q1));
  const __m512d last = _mm512_sub_pd(total, _mm512_add_pd(t0, t1));
  return _mm512_add_pd(s, _mm512_mul_pd(_mm512_mul_pd(last, last), q2));
}

}  // namespace

// The arithmetic of kwReachOf<3> and kwCentre<3>, operation for operation (no fused
// multiply-add), four entries at a time.
__attribute__((target("avx2"))) void KwReachBatch::reachesAvx2(const float* product,
                                                               int64_t vectorTies, double* reach,
                                                               double* tieLow,
                                                               double* centre) const {
  // full rounds count down to a multiple of four. For example, count 7 gives full 4: entries 0 to
  // 3 go through the vector loop and 4 to 6 through reachesPlain at the end.
  const size_t count = row_.size(), full = count / 4 * 4;
  const __m256d one = _mm256_set1_pd(1), margin = _mm256_set1_pd(1e-9), half = _mm256_set1_pd(0.5);
  const __m256d ties = _mm256_set1_pd(static_cast<double>(vectorTies));
  const __m256i evenOdd = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  for (size_t i = 0; i < full; i += 4) {
    __m128 sums0, sums1;
    // Each entry takes two floats, so four adjacent entries span rows r to r + 6, and the eight
    // floats from product[r] hold their pairs. evenOdd moves the even positions (first sums) into
    // the low half and the odd ones (second sums) into the high half.
    if (row_[i + 3] - row_[i] == 6) {
      // Four entries of adjacent rows: one load, split into both rows.
      const __m256 pairs = _mm256_permutevar8x32_ps(_mm256_loadu_ps(product + row_[i]), evenOdd);
      sums0 = _mm256_castps256_ps128(pairs);
      sums1 = _mm256_extractf128_ps(pairs, 1);
    } else {
      const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&row_[i]));
      // Otherwise each sum is gathered separately: scale 4 turns each row index into a float
      // offset, and the second gather starts one float later to pick up the second sums.
      sums0 = _mm_i32gather_ps(product, row, 4);
      sums1 = _mm_i32gather_ps(product + 1, row, 4);
    }
    const __m256d top0 = _mm256_cvtps_pd(sums0), top1 = _mm256_cvtps_pd(sums1);
    const __m256d q0 = _mm256_loadu_pd(&q0_[i]), q1 = _mm256_loadu_pd(&q1_[i]),
                  q2 = _mm256_loadu_pd(&q2_[i]), total = _mm256_loadu_pd(&total_[i]);
    const __m256d w0 = _mm256_loadu_pd(&w0_[i]), w1 = _mm256_loadu_pd(&w1_[i]);
    // Each entry's box runs from top − width to top in both sums, and S is the largest value of
    // the corner formula over its four corners.
    const __m256d low0 = _mm256_sub_pd(top0, w0), low1 = _mm256_sub_pd(top1, w1);
    const __m256d S = _mm256_max_pd(_mm256_max_pd(kwCornerS4(top0, top1, q0, q1, q2, total),
                                                  kwCornerS4(low0, top1, q0, q1, q2, total)),
                                    _mm256_max_pd(kwCornerS4(top0, low1, q0, q1, q2, total),
                                                  kwCornerS4(low0, low1, q0, q1, q2, total)));
    const __m256d twelve = _mm256_loadu_pd(&twelve_[i]), offset = _mm256_loadu_pd(&offset_[i]);
    const __m256d a = _mm256_mul_pd(S, twelve);
    // reach = (a − offset) + 1e-9·(a + offset) with a = S·twelve, which adds a small margin scaled
    // by a + offset.
    _mm256_storeu_pd(reach + i, _mm256_add_pd(_mm256_sub_pd(a, offset),
                                              _mm256_mul_pd(margin, _mm256_add_pd(a, offset))));
    // tieLow depends only on vectorTies and the entry's inverseCube, not on the sums.
    _mm256_storeu_pd(tieLow + i,
                     _mm256_sub_pd(one, _mm256_mul_pd(ties, _mm256_loadu_pd(&inverseCube_[i]))));
    // The centre applies the same corner formula at the box's midpoint, top − width/2.
    const __m256d mid0 = _mm256_sub_pd(top0, _mm256_mul_pd(half, w0));
    const __m256d mid1 = _mm256_sub_pd(top1, _mm256_mul_pd(half, w1));
    _mm256_storeu_pd(
        centre + i,
        _mm256_sub_pd(_mm256_mul_pd(kwCornerS4(mid0, mid1, q0, q1, q2, total), twelve), offset));
  }
  // The zero to three entries from full on run the plain loop, which is why reachesPlain takes a
  // start index.
  reachesPlain(product, vectorTies, reach, tieLow, centre, full);
}

// The same, eight entries at a time (zero-masked forms: GCC warns of the undefined sources
// of the plain ones); the last few under a mask. AVX-512 has fused multiply-adds, which
// would round otherwise than the plain loop: contraction is off here.
__attribute__((target("avx512f"), optimize("fp-contract=off"))) double KwReachBatch::reachesAvx512(
    const float* product, int64_t vectorTies, double* reach, double* tieLow, double* centre) const {
  const size_t count = row_.size();
  const __m512d one = _mm512_set1_pd(1), margin = _mm512_set1_pd(1e-9), half = _mm512_set1_pd(0.5);
  const __m512d ties = _mm512_set1_pd(static_cast<double>(vectorTies));
  const __m512i evenOdd = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  // Starting at −infinity means an empty batch returns −infinity, and the comparison in reaches
  // then changes nothing.
  __m512d most = _mm512_set1_pd(-std::numeric_limits<double>::infinity());
  for (size_t i = 0; i < count; i += 8) {
    // lanes marks the entries left in this block; for example, count 17 at i = 16 gives (1 << 1) −
    // 1 = 0x01. Masked loads zero the other lanes, masked stores skip them, and they take no part
    // in most.
    const __mmask8 lanes = count - i >= 8 ? __mmask8{0xff}
                                          : static_cast<__mmask8>((1u << (count - i)) - 1);
    __m256 sums0, sums1;
    // The single wide load is tried only on full blocks whose eighth row is fourteen past the
    // first, at two floats per entry.
    if (lanes == 0xff && row_[i + 7] - row_[i] == 14) {
      // Eight entries of adjacent rows: one load, split into both rows.
      const __m512 pairs = _mm512_maskz_permutexvar_ps(0xffff, evenOdd,
                                                       _mm512_loadu_ps(product + row_[i]));
      sums0 = _mm256_castpd_ps(_mm512_maskz_extractf64x4_pd(0xf, _mm512_castps_pd(pairs), 0));
      sums1 = _mm256_castpd_ps(_mm512_maskz_extractf64x4_pd(0xf, _mm512_castps_pd(pairs), 1));
    } else {
      // The zero-initialized arrays give lanes past count zero sums instead of leftover values;
      // their results are never stored.
      float s0[8] = {}, s1[8] = {};
      for (size_t k = 0; k < 8 && i + k < count; ++k) {
        s0[k] = product[row_[i + k]];
        s1[k] = product[row_[i + k] + 1];
      }
      sums0 = _mm256_loadu_ps(s0);
      sums1 = _mm256_loadu_ps(s1);
    }
    // Each float sum is widened to double before any arithmetic, as in reachesPlain.
    const __m512d top0 = _mm512_maskz_cvtps_pd(0xff, sums0),
                  top1 = _mm512_maskz_cvtps_pd(0xff, sums1);
    const __m512d q0 = _mm512_maskz_loadu_pd(lanes, &q0_[i]),
                  q1 = _mm512_maskz_loadu_pd(lanes, &q1_[i]),
                  q2 = _mm512_maskz_loadu_pd(lanes, &q2_[i]),
                  total = _mm512_maskz_loadu_pd(lanes, &total_[i]);
    const __m512d w0 = _mm512_maskz_loadu_pd(lanes, &w0_[i]),
                  w1 = _mm512_maskz_loadu_pd(lanes, &w1_[i]);
    const __m512d low0 = _mm512_sub_pd(top0, w0), low1 = _mm512_sub_pd(top1, w1);
    const __m512d S = _mm512_maskz_max_pd(
        0xff,
        _mm512_maskz_max_pd(0xff, cornerS8(top0, top1, q0, q1, q2, total),
                            cornerS8(low0, top1, q0, q1, q2, total)),
        _mm512_maskz_max_pd(0xff, cornerS8(top0, low1, q0, q1, q2, total),
                            cornerS8(low0, low1, q0, q1, q2, total)));
    const __m512d twelve = _mm512_maskz_loadu_pd(lanes, &twelve_[i]),
                  offset = _mm512_maskz_loadu_pd(lanes, &offset_[i]);
    const __m512d a = _mm512_mul_pd(S, twelve);
    _mm512_mask_storeu_pd(
        reach + i, lanes,
        _mm512_add_pd(_mm512_sub_pd(a, offset), _mm512_mul_pd(margin, _mm512_add_pd(a, offset))));
    _mm512_mask_storeu_pd(
        tieLow + i, lanes,
        _mm512_sub_pd(one, _mm512_mul_pd(ties, _mm512_maskz_loadu_pd(lanes, &inverseCube_[i]))));
    const __m512d mid0 = _mm512_sub_pd(top0, _mm512_mul_pd(half, w0));
    const __m512d mid1 = _mm512_sub_pd(top1, _mm512_mul_pd(half, w1));
    const __m512d mid = _mm512_sub_pd(
        _mm512_mul_pd(cornerS8(mid0, mid1, q0, q1, q2, total), twelve), offset);
    _mm512_mask_storeu_pd(centre + i, lanes, mid);
    // A NaN centre keeps the maximum, as the comparisons of the plain scan do.
    most = _mm512_mask_max_pd(most, lanes, mid, most);
  }
  double lane[8];
  _mm512_storeu_pd(lane, most);
  return std::max(std::max(std::max(lane[0], lane[1]), std::max(lane[2], lane[3])),
                  std::max(std::max(lane[4], lane[5]), std::max(lane[6], lane[7])));
}

#endif  // KW_REACH_VECTOR

namespace {

size_t notBelowPlain(const double* reach, const double* tieLow, size_t count, double line,
                     size_t skip, uint32_t first, uint32_t* kept) {
  size_t out = 0;
  for (size_t i = 0; i < count; ++i) {
    // kept[out] is written on every pass, but out advances only for kept entries, so a rejected
    // index is overwritten by the next one; kept needs count slots. Example: with skip 2 and
    // nothing below the line, it returns first, first + 1, first + 3, and so on.
    kept[out] = first + static_cast<uint32_t>(i);
    // Using & rather than && evaluates both tests without a branch; each is 0 or 1, so out moves
    // only when both hold.
    out += !kwReachBelow(KwReach{reach[i], tieLow[i]}, line) & (i != skip);
  }
  return out;
}

#if KW_REACH_VECTOR
// kwReachBelow four entries at a time: the same comparisons on the same products.
__attribute__((target("avx2"))) size_t notBelowAvx2(const double* reach, const double* tieLow,
                                                    size_t count, double line, size_t skip,
                                                    uint32_t first, uint32_t* kept) {
  const size_t full = count / 4 * 4;
  const __m256d minTie = _mm256_set1_pd(1e-3), shrink = _mm256_set1_pd(1 - 1e-9);
  const __m256d lineV = _mm256_set1_pd(line);
  size_t out = 0;
  for (size_t i = 0; i < full; i += 4) {
    const __m256d tie = _mm256_loadu_pd(tieLow + i);
    // rhs = line·tie·(1 − 1e-9). An entry is below when its reach is under rhs and its tie factor
    // is at least 1e-3; ordered compares are false on NaN, so a NaN reach or tie factor keeps the
    // entry.
    const __m256d rhs = _mm256_mul_pd(_mm256_mul_pd(lineV, tie), shrink);
    const int below = _mm256_movemask_pd(
        _mm256_and_pd(_mm256_cmp_pd(_mm256_loadu_pd(reach + i), rhs, _CMP_LT_OQ),
                      _mm256_cmp_pd(tie, minTie, _CMP_GE_OQ)));
    // This visits kept lanes from lowest to highest: ctz picks the next one and rest &= rest − 1
    // clears it, so kept stays ascending. Example: below 0b0101 gives rest 0b1010, which keeps
    // lanes 1 and 3.
    for (int rest = ~below & 0xf; rest != 0; rest &= rest - 1) {
      const size_t k = i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(rest)));
      kept[out] = first + static_cast<uint32_t>(k);
      out += k != skip;
    }
  }
  // skip − full wraps around as size_t when skip lies in the vector part (skip 1 with full 8,
  // say), and the huge value matches no tail index. skip = count maps to count − full, which is
  // also past the tail.
  return out + notBelowPlain(reach + full, tieLow + full, count - full, line, skip - full,
                             first + static_cast<uint32_t>(full), kept + out);
}

// The same eight at a time, the kept entries stored by compression rather than a loop.
__attribute__((target("avx512f"), optimize("fp-contract=off"))) size_t notBelowAvx512(
    const double* reach, const double* tieLow, size_t count, double line, size_t skip,
    uint32_t first, uint32_t* kept) {
  const size_t full = count / 8 * 8;
  const __m512d minTie = _mm512_set1_pd(1e-3), shrink = _mm512_set1_pd(1 - 1e-9);
  const __m512d lineV = _mm512_set1_pd(line);
  // Lanes 0 to 7 hold first + 0 through first + 7; the upper eight lanes never appear in keep, so
  // compression reads only the low ones.
  __m512i index = _mm512_add_epi32(
      _mm512_set1_epi32(static_cast<int>(first)),
      _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0));
  const __m512i eight = _mm512_set1_epi32(8);
  size_t out = 0;
  for (size_t i = 0; i < full; i += 8) {
    const __m512d tie = _mm512_loadu_pd(tieLow + i);
    const __m512d rhs = _mm512_mul_pd(_mm512_mul_pd(lineV, tie), shrink);
    const __mmask8 below = _mm512_cmp_pd_mask(_mm512_loadu_pd(reach + i), rhs, _CMP_LT_OQ) &
                           _mm512_cmp_pd_mask(tie, minTie, _CMP_GE_OQ);
    unsigned keep = ~static_cast<unsigned>(below) & 0xffu;
    // Unsigned subtraction makes this true only when skip lies in [i, i + 8); for example, skip 13
    // at i = 8 clears bit 5.
    if (skip - i < 8) keep &= ~(1u << (skip - i));
    // The compress store writes the indices of the set bits contiguously in lane order,
    // popcount(keep) of them, so unlike the plain loop it writes no extra slot.
    _mm512_mask_compressstoreu_epi32(kept + out, static_cast<__mmask16>(keep), index);
    out += static_cast<size_t>(__builtin_popcount(keep));
    index = _mm512_add_epi32(index, eight);
  }
  return out + notBelowPlain(reach + full, tieLow + full, count - full, line, skip - full,
                             first + static_cast<uint32_t>(full), kept + out);
}
#endif

}  // namespace

size_t kwNotBelowLine(const double* reach, const double* tieLow, size_t count, double line,
                      size_t skip, uint32_t first, bool plain, uint32_t* kept) {
#if KW_REACH_VECTOR
  // plain forces notBelowPlain; otherwise the widest loop the processor supports is chosen, and
  // its tail still goes through notBelowPlain.
  if (!plain && hasAvx512()) return notBelowAvx512(reach, tieLow, count, line, skip, first, kept);
  if (!plain && hasAvx2()) return notBelowAvx2(reach, tieLow, count, line, skip, first, kept);
#else
  (void)plain;
#endif
  return notBelowPlain(reach, tieLow, count, line, skip, first, kept);
}

}  // namespace tavix
