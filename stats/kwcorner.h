// S at one corner of four three-class boxes, in the order of kwbound_detail::largestS:
// the AVX2 step both the batch bound and the largest-statistic scan take.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace tavix {

// t0, t1: the first two classes' twice-rank sums; q0..q2: the classes' weights.
__attribute__((target("avx2"), always_inline)) inline __m256d kwCornerS4(__m256d t0, __m256d t1,
                                                                         __m256d q0, __m256d q1,
                                                                         __m256d q2,
                                                                         __m256d total) {
  __m256d s = _mm256_mul_pd(_mm256_mul_pd(t0, t0), q0);
  s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_mul_pd(t1, t1), q1));
  const __m256d last = _mm256_sub_pd(total, _mm256_add_pd(t0, t1));
  return _mm256_add_pd(s, _mm256_mul_pd(_mm256_mul_pd(last, last), q2));
}

}  // namespace tavix

#endif
