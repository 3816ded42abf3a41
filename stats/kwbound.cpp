/*
 * Decides per marker, from the two float product sums of its rows, whether its statistic can still
 * reach a threshold once missing calls are allowed for. KwBound holds one marker's terms;
 * KwBoundBatch copies them with add into parallel columns, one entry per marker, and then answers
 * for a whole product vector: notBelow lists the markers not certainly below the threshold, and
 * reaches gives each entry's reach and centre. Both queries take the four-at-a-time AVX2 path when
 * the processor has it and plain is false. Otherwise they go entry by entry through
 * kwCertainlyBelow, kwReachOf<3> and kwCentre<3>. Call clear, then add, before either query.
 */
#include "stats/kwbound.h"

#include <limits>

// x86 processors with AVX2 bound four boxes at a time; other builds take the plain path.
#if defined(__x86_64__) || defined(__i386__)
#define KW_BOUND_AVX2 1
#include <immintrin.h>

#include "stats/kwcorner.h"
#else
#define KW_BOUND_AVX2 0
#endif

namespace tavix {

KwBound::KwBound(int classCount, const uint32_t* count, size_t missing, const KwScale& scale,
                 double line)
    : classes(classCount), threshold(line) {
  // The bound is on only for 2 to kKwBoundClasses classes and a positive, finite threshold;
  // otherwise the constructor returns before filling the per-class terms.
  on = classes >= 2 && classes <= kKwBoundClasses && threshold > 0 &&
       threshold < std::numeric_limits<double>::infinity();
  if (!on) return;
  for (int c = 0; c < classes; ++c) {
    // The box of a class's sum spans [top - width, top]: with 3 missing calls and a class of 40,
    // quarterInv is 0.25 / 40 = 0.00625 and width is 2 * 3 * 40 = 240.
    quarterInv[c] = 0.25 / static_cast<double>(count[c]);
    width[c] = 2 * static_cast<double>(missing) * static_cast<double>(count[c]);
  }
  total = scale.squarePlusN;
  twelveOverSquare = 12 / scale.squarePlusN;
  offset = 3 * scale.n + 3;
  inverseCube = 1 / scale.cubeLessN;
}

void KwBoundBatch::clear() {
  // Every column is emptied together so that index i keeps naming the same marker in each.
  marker_.clear();
  row_.clear();
  bound_.clear();
  for (auto* field :
       {&q0_, &q1_, &q2_, &w0_, &w1_, &total_, &twelve_, &offset_, &inverseCube_, &threshold_})
    field->clear();
}

// Appends one entry to every column; the row is stored as int32 so the AVX2 path can gather with
// it.
void KwBoundBatch::add(uint32_t m, uint32_t row, const KwBound& b) {
  marker_.push_back(m);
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
  threshold_.push_back(b.threshold);
}

size_t KwBoundBatch::notBelow(const float* product, int64_t vectorTies, bool plain,
                              uint32_t* kept) const {
#if KW_BOUND_AVX2
  // The processor check runs once, on the first call, and is kept.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && !plain) return notBelowAvx2(product, vectorTies, kept);
#else
  (void)plain;
#endif
  return notBelowPlain(product, vectorTies, kept);
}

size_t KwBoundBatch::notBelowPlain(const float* product, int64_t vectorTies, uint32_t* kept) const {
  size_t count = 0;
  for (size_t i = 0; i < marker_.size(); ++i) {
    // Entry i's sums are the product at its first row and the row right after it.
    const double top[kKwBoundClasses] = {product[row_[i]], product[row_[i] + 1]};
    if (!kwCertainlyBelow(bound_[i], top, bound_[i].width, vectorTies)) kept[count++] = marker_[i];
  }
  return count;
}

#if KW_BOUND_AVX2
namespace {

// The uncorrected sums of entries i .. i + 3, how high H may reach over their boxes (the
// left side of kwReachBelow) and the tie factor, as kwReachOf<3> forms them.
struct FourBoxes {
  __m256d top0, top1, reach, tieLow;
};

__attribute__((target("avx2"), always_inline)) inline FourBoxes fourBoxes(
    const KwBoundBatch::Fields& fs, const float* product, size_t i, __m256d ties) {
  // evenOdd moves floats 0, 2, 4, 6 of a load to the low half and 1, 3, 5, 7 to the high half.
  const __m256d one = _mm256_set1_pd(1), margin = _mm256_set1_pd(1e-9);
  const __m256i evenOdd = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  __m128 sums0, sums1;
  // When the fourth row is six past the first, the four entries are taken as pairs of rows lying
  // side by side, so one load of eight floats serves them all.
  if (fs.row[i + 3] - fs.row[i] == 6) {
    // The usual case, four markers of adjacent rows: one load, split into both rows.
    const __m256 pairs = _mm256_permutevar8x32_ps(_mm256_loadu_ps(product + fs.row[i]), evenOdd);
    sums0 = _mm256_castps256_ps128(pairs);
    sums1 = _mm256_extractf128_ps(pairs, 1);
  } else {
    // Rows spread apart are gathered instead, once for the first rows and once, one float on, for
    // the second.
    const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fs.row + i));
    sums0 = _mm_i32gather_ps(product, row, 4);
    sums1 = _mm_i32gather_ps(product + 1, row, 4);
  }
  FourBoxes f;
  f.top0 = _mm256_cvtps_pd(sums0);
  f.top1 = _mm256_cvtps_pd(sums1);
  const __m256d q0 = _mm256_loadu_pd(fs.q0 + i), q1 = _mm256_loadu_pd(fs.q1 + i),
                q2 = _mm256_loadu_pd(fs.q2 + i), total = _mm256_loadu_pd(fs.total + i);
  // S is the largest of the sums at the four corners of the box, from the top and low ends of both
  // rows.
  const __m256d low0 = _mm256_sub_pd(f.top0, _mm256_loadu_pd(fs.w0 + i));
  const __m256d low1 = _mm256_sub_pd(f.top1, _mm256_loadu_pd(fs.w1 + i));
  const __m256d S = _mm256_max_pd(_mm256_max_pd(kwCornerS4(f.top0, f.top1, q0, q1, q2, total),
                                                kwCornerS4(low0, f.top1, q0, q1, q2, total)),
                                  _mm256_max_pd(kwCornerS4(f.top0, low1, q0, q1, q2, total),
                                                kwCornerS4(low0, low1, q0, q1, q2, total)));
  // tieLow is 1 - vectorTies / cubeLessN; with 0 ties it is exactly 1.
  f.tieLow = _mm256_sub_pd(one, _mm256_mul_pd(ties, _mm256_loadu_pd(fs.inverseCube + i)));
  const __m256d a = _mm256_mul_pd(S, _mm256_loadu_pd(fs.twelve + i));
  const __m256d offset = _mm256_loadu_pd(fs.offset + i);
  // The reach is widened by 1e-9 of a + offset, so rounding cannot make a marker seem lower than
  // it is.
  f.reach = _mm256_add_pd(_mm256_sub_pd(a, offset),
                          _mm256_mul_pd(margin, _mm256_add_pd(a, offset)));
  return f;
}

}  // namespace

// The arithmetic of kwCertainlyBelow for three classes, operation for operation (no fused
// multiply-add), so that both make the same decisions.
__attribute__((target("avx2"))) size_t KwBoundBatch::notBelowAvx2(const float* product,
                                                                  int64_t vectorTies,
                                                                  uint32_t* kept) const {
  const size_t count = marker_.size(), full = count / 4 * 4;
  size_t out = 0;
  const __m256d minTie = _mm256_set1_pd(1e-3), shrink = _mm256_set1_pd(1 - 1e-9);
  const __m256d ties = _mm256_set1_pd(static_cast<double>(vectorTies));
  const Fields fs = fields();
  for (size_t i = 0; i < full; i += 4) {
    const FourBoxes f = fourBoxes(fs, product, i, ties);
    // The threshold is scaled by the tie factor and shrunk by 1e-9, which also errs toward keeping
    // the marker.
    const __m256d rhs = _mm256_mul_pd(_mm256_mul_pd(_mm256_loadu_pd(&threshold_[i]), f.tieLow),
                                      shrink);
    // A lane counts as below only when its reach is under rhs and tieLow is at least 1e-3; the
    // ordered compares are false on NaN, so a NaN keeps the marker.
    const int below = _mm256_movemask_pd(_mm256_and_pd(
        _mm256_cmp_pd(f.reach, rhs, _CMP_LT_OQ), _mm256_cmp_pd(f.tieLow, minTie, _CMP_GE_OQ)));
    // Clearing the lowest set bit each turn writes the kept markers in entry order, as the plain
    // path does.
    for (int rest = ~below & 0xf; rest != 0; rest &= rest - 1)
      kept[out++] = marker_[i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(rest)))];
  }
  // The last count % 4 entries go through the scalar test.
  for (size_t i = full; i < count; ++i) {
    const double top[kKwBoundClasses] = {product[row_[i]], product[row_[i] + 1]};
    if (!kwCertainlyBelow(bound_[i], top, bound_[i].width, vectorTies)) kept[out++] = marker_[i];
  }
  return out;
}
#endif  // KW_BOUND_AVX2

void KwBoundBatch::reaches(const float* product, int64_t vectorTies, bool plain, KwReach* reach,
                           double* centre) const {
#if KW_BOUND_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && !plain) return reachesAvx2(product, vectorTies, reach, centre);
#else
  (void)plain;
#endif
  reachesPlain(product, vectorTies, reach, centre);
}

void KwBoundBatch::reachesPlain(const float* product, int64_t vectorTies, KwReach* reach,
                                double* centre) const {
  for (size_t i = 0; i < marker_.size(); ++i) {
    const double top[kKwBoundClasses] = {product[row_[i]], product[row_[i] + 1]};
    reach[i] = kwReachOf<3>(bound_[i], top, bound_[i].width, vectorTies);
    centre[i] = kwCentre<3>(bound_[i], top);
  }
}

#if KW_BOUND_AVX2
// The arithmetic of kwReachOf<3> and kwCentre<3>, operation for operation.
__attribute__((target("avx2"))) void KwBoundBatch::reachesAvx2(const float* product,
                                                               int64_t vectorTies, KwReach* reach,
                                                               double* centre) const {
  const size_t count = marker_.size(), full = count / 4 * 4;
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256d ties = _mm256_set1_pd(static_cast<double>(vectorTies));
  const Fields fs = fields();
  for (size_t i = 0; i < full; i += 4) {
    const FourBoxes f = fourBoxes(fs, product, i, ties);
    // The centre is taken at the middle of each box, half a width below the top sum.
    const __m256d mid0 = _mm256_sub_pd(f.top0, _mm256_mul_pd(half, _mm256_loadu_pd(&w0_[i])));
    const __m256d mid1 = _mm256_sub_pd(f.top1, _mm256_mul_pd(half, _mm256_loadu_pd(&w1_[i])));
    const __m256d S = kwCornerS4(mid0, mid1, _mm256_loadu_pd(&q0_[i]), _mm256_loadu_pd(&q1_[i]),
                                 _mm256_loadu_pd(&q2_[i]), _mm256_loadu_pd(&total_[i]));
    // The centre has neither the margin nor the tie factor that the reach has.
    const __m256d mid = _mm256_sub_pd(_mm256_mul_pd(S, _mm256_loadu_pd(&twelve_[i])),
                                      _mm256_loadu_pd(&offset_[i]));
    double lhsOut[4], tieOut[4];
    _mm256_storeu_pd(lhsOut, f.reach);
    _mm256_storeu_pd(tieOut, f.tieLow);
    _mm256_storeu_pd(centre + i, mid);
    for (int k = 0; k < 4; ++k) reach[i + static_cast<size_t>(k)] = KwReach{lhsOut[k], tieOut[k]};
  }
  // The tail entries get the scalar reach and centre, as in reachesPlain.
  for (size_t i = full; i < count; ++i) {
    const double top[kKwBoundClasses] = {product[row_[i]], product[row_[i] + 1]};
    reach[i] = kwReachOf<3>(bound_[i], top, bound_[i].width, vectorTies);
    centre[i] = kwCentre<3>(bound_[i], top);
  }
}
#endif  // KW_BOUND_AVX2

}  // namespace tavix
