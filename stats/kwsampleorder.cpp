#include "stats/kwsampleorder.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define KW_SAMPLE_X86 1
#include <immintrin.h>
#else
#define KW_SAMPLE_X86 0
#endif

namespace tavix {

namespace {

// Bytes the rows of one gene may take: they stay in the first cache levels.
constexpr size_t kRowBytes = 64 * 1024;

}  // namespace

void kwSampleOrderPrepare(const KwRankedGene& g, KwSampleOrderGene& s) {
  const size_t n = g.order.size();
  s.usable = !g.plainOnly && n >= 1 && n <= kKwSampleOrderMax;
  s.n = n;
  if (!s.usable) return;
  const size_t words = (n + 63) / 64;
  s.words = words;
  s.twiceRank.assign(words * 64, 0);
  s.runFrom.resize(n);
  s.runTo.resize(n);
  s.order.assign(g.order.begin(), g.order.end());
  s.tieTerm = 0;
  s.twiceRankTotal = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t from = g.runFrom[i], to = g.runTo[i];
    if (from == i) {
      const uint64_t len = to - from;
      s.tieTerm += len * len * len - len;
    }
    const uint32_t sample = g.order[i];
    s.twiceRank[sample] = from + to + 1;
    s.runFrom[sample] = from;
    s.runTo[sample] = to;
    s.twiceRankTotal += from + to + 1;
  }
  // A 16-bit lane adds one sample of every 32, each at most 2 n + 1.
  s.narrow = (n + 31) / 32 * (2 * n + 1) <= UINT16_MAX;
  if (s.narrow) s.twiceRank16.assign(s.twiceRank.begin(), s.twiceRank.end());
  // Each row is the next one with the samples of its stride added: built from the top.
  size_t stride = 1;
  s.strideShift = 0;
  while ((n / stride + 2) * words * sizeof(uint64_t) > kRowBytes) {
    stride *= 2;
    ++s.strideShift;
  }
  s.stride = stride;
  const size_t rows = (n + stride - 1) / stride + 1;
  s.atLeast.resize(rows * words);
  uint64_t* top = s.atLeast.data() + (rows - 1) * words;
  std::memset(top, 0, words * sizeof(uint64_t));
  // A short copy loop: a call to memcpy costs more.
  const auto copyRow = [words](uint64_t* to, const uint64_t* from) {
    for (size_t w = 0; w < words; ++w) to[w] = from[w];
  };
  const uint32_t* order = g.order.data();
  if (stride == 1) {
    // Only rows at the start of a run are ever read: the others are left as they are.
    const uint64_t* above = top;
    for (size_t to = n; to > 0;) {
      const size_t from = g.runFrom[to - 1];
      uint64_t* row = s.atLeast.data() + from * words;
      copyRow(row, above);
      for (size_t i = from; i < to; ++i) row[order[i] / 64] |= uint64_t{1} << (order[i] % 64);
      above = row;
      to = from;
    }
    return;
  }
  for (size_t j = rows - 1; j-- > 0;) {
    uint64_t* row = s.atLeast.data() + j * words;
    copyRow(row, row + words);
    const size_t end = std::min(n, (j + 1) * stride);
    for (size_t i = j * stride; i < end; ++i) row[order[i] / 64] |= uint64_t{1} << (order[i] % 64);
  }
}

namespace {

// Per-thread class words of one marker: classes 1 to 3 and the missing samples.
struct ClassWords {
  // Fixed arrays: their place is known, so writing them reloads nothing.
  static constexpr size_t kMaxWords = (kKwSampleOrderMax + 63) / 64;
  uint64_t c1[kMaxWords], c2[kMaxWords], c3[kMaxWords], miss[kMaxWords];
  std::vector<uint32_t> missing;    // the missing samples
  std::vector<uint32_t> entries;    // rows to count against, see RowCounts
  std::vector<uint32_t> missInRun;  // per sorted position starting a run; zero between markers
  std::vector<KwScale> scale;       // kwScale(N) by N, where known
  std::vector<char> scaleKnown;
  void size(size_t n) {
    if (missInRun.size() < n) {
      missInRun.resize(n, 0);
      missing.resize(n);
      entries.resize(2 * n);
      scale.resize(n + 1);
      scaleKnown.resize(n + 1, 0);
    }
  }
  const KwScale& scaleOf(size_t N) {
    if (!scaleKnown[N]) {
      scale[N] = kwScale(static_cast<long long>(N));
      scaleKnown[N] = 1;
    }
    return scale[N];
  }
};
thread_local ClassWords scratch;

// The even bits of x packed into its low half.
inline uint64_t evenBits(uint64_t x) {
  x &= 0x5555555555555555ull;
  x = (x | (x >> 1)) & 0x3333333333333333ull;
  x = (x | (x >> 2)) & 0x0f0f0f0f0f0f0f0full;
  x = (x | (x >> 4)) & 0x00ff00ff00ff00ffull;
  x = (x | (x >> 8)) & 0x0000ffff0000ffffull;
  x = (x | (x >> 16)) & 0x00000000ffffffffull;
  return x;
}

// The 16 packed bytes of samples 64 w .. 64 w + 63 as two words, zero past the end.
inline void loadWord(const uint8_t* bytes, size_t nbytes, size_t w, uint64_t& lo, uint64_t& hi) {
  const uint8_t* p = bytes + 16 * w;
  if (16 * w + 16 <= nbytes) {
    std::memcpy(&lo, p, 8);
    std::memcpy(&hi, p + 8, 8);
    return;
  }
  // The last bytes one by one: a copy of unknown length costs a library call.
  const size_t left = nbytes - 16 * w;
  lo = hi = 0;
  for (size_t i = 0; i < left && i < 8; ++i) lo |= uint64_t{p[i]} << (8 * i);
  for (size_t i = 8; i < left; ++i) hi |= uint64_t{p[i]} << (8 * (i - 8));
}

// Splits the two bit planes into class words; the planes come from low (bit 0 of each
// code) and high (bit 1).
inline void storeClasses(size_t w, uint64_t low, uint64_t high, uint64_t valid) {
  scratch.c1[w] = low & ~high;
  scratch.c2[w] = ~low & high;
  scratch.c3[w] = low & high;
  scratch.miss[w] = ~(low | high) & valid;
}

// The bits of word w that stand for samples.
inline uint64_t validBits(size_t n, size_t w) {
  const size_t left = n - 64 * w;
  return left >= 64 ? ~uint64_t{0} : (uint64_t{1} << left) - 1;
}

// The class words of the packed bytes, portable.
inline void classesPortable(const KwSampleOrderGene& s, const uint8_t* bytes) {
  const size_t nbytes = (s.n + 3) / 4;
  for (size_t w = 0; w < s.words; ++w) {
    uint64_t lo, hi;
    loadWord(bytes, nbytes, w, lo, hi);
    const uint64_t low = evenBits(lo) | (evenBits(hi) << 32);
    const uint64_t high = evenBits(lo >> 1) | (evenBits(hi >> 1) << 32);
    storeClasses(w, low, high, validBits(s.n, w));
  }
}

// Sum of twiceRank over the samples of the class words c.
inline uint64_t sumPortable(const KwSampleOrderGene& s, const uint64_t* c) {
  uint64_t sum = 0;
  const uint32_t* tr = s.twiceRank.data();
  for (size_t w = 0; w < s.words; ++w)
    for (uint64_t x = c[w]; x; x &= x - 1) sum += tr[64 * w + __builtin_ctzll(x)];
  return sum;
}

// Missing samples up to which the scalar counting finds the participants above one by
// comparing positions instead of by a third class; the vector counting always takes the
// third class, which costs it less than one comparison per missing sample.
constexpr size_t kFewMissingScalar = 6;

// Runs of ties up to this length are counted member by member rather than by a row.
constexpr uint32_t kShortRun = 8;

// Whether sample is among the class words c.
inline bool hasBit(const uint64_t* c, uint32_t sample) {
  return (c[sample / 64] >> (sample % 64)) & 1;
}

// The counting behind the falls: for each entry (2 j + twice), the samples of each class
// k < classes in row j of atLeast, counted twice where flagged, added to count.
using RowCounts = void (*)(const KwSampleOrderGene& s, const uint64_t* const c[3], int classes,
                           const uint32_t* entry, size_t entries, uint64_t count[3]);

// RowCounts for kClasses classes by scalar popcounts.
template <int kClasses>
inline __attribute__((always_inline)) void rowCountsOf(const KwSampleOrderGene& s,
                                                       const uint64_t* const c[3],
                                                       const uint32_t* entry, size_t entries,
                                                       uint64_t count[3]) {
  for (size_t e = 0; e < entries; ++e) {
    const uint64_t* row = s.atLeast.data() + (entry[e] >> 1) * s.words;
    uint64_t a[kClasses] = {};
    for (size_t w = 0; w < s.words; ++w)
      for (int k = 0; k < kClasses; ++k) a[k] += __builtin_popcountll(c[k][w] & row[w]);
    const uint64_t times = 1 + (entry[e] & 1);
    for (int k = 0; k < kClasses; ++k) count[k] += times * a[k];
  }
}

// RowCounts by scalar popcounts, compiled for the caller's processor.
inline __attribute__((always_inline)) void rowCountsScalar(const KwSampleOrderGene& s,
                                                           const uint64_t* const c[3], int classes,
                                                           const uint32_t* entry, size_t entries,
                                                           uint64_t count[3]) {
  if (classes == 2) rowCountsOf<2>(s, c, entry, entries, count);
  else rowCountsOf<3>(s, c, entry, entries, count);
}

// RowCounts without processor extensions.
void rowCountsPortable(const KwSampleOrderGene& s, const uint64_t* const c[3], int classes,
                       const uint32_t* entry, size_t entries, uint64_t count[3]) {
  rowCountsScalar(s, c, classes, entry, entries, count);
}

// The statistic from the class words and the sums of twiceRank over classes 1 and 2;
// false when a class the table does not give holds samples.
inline __attribute__((always_inline)) bool finish(const KwSampleOrderGene& s, const short* table,
                                                  uint64_t sum1, uint64_t sum2, RowCounts rowCounts,
                                                  size_t fewMissing, KwStat& out) {
  const size_t words = s.words, n = s.n;
  const uint64_t* c[3] = {scratch.c1, scratch.c2, scratch.c3};
  uint64_t count[3] = {0, 0, 0};
  for (size_t w = 0; w < words; ++w)
    for (int k = 0; k < 3; ++k) count[k] += __builtin_popcountll(c[k][w]);
  for (int k = 0; k < 3; ++k)
    if (count[k] != 0 && table[k + 1] == 0) return false;

  const uint32_t* tr = s.twiceRank.data();
  const uint32_t* runFrom = s.runFrom.data();
  const uint32_t* runTo = s.runTo.data();
  uint32_t* missing = scratch.missing.data();
  size_t nMissing = 0;
  uint64_t missingSum = 0;
  for (size_t w = 0; w < words; ++w) {
    for (uint64_t x = scratch.miss[w]; x; x &= x - 1) {
      const uint32_t m = static_cast<uint32_t>(64 * w + __builtin_ctzll(x));
      missing[nMissing++] = m;
      missingSum += tr[m];
    }
  }

  // A participant's twice-rank among the participants falls by the number of missing
  // samples below its run plus those not above it: per missing sample, the participants
  // above its run plus those not below it. Rows hold every stride-th position; the
  // positions before a row are counted one by one.
  uint64_t fall[3] = {0, 0, 0}, fallAll = 0;
  const bool few = nMissing <= fewMissing;
  uint32_t* entry = scratch.entries.data();
  size_t entries = 0;
  const size_t stride = s.stride;
  const auto countFrom = [&](size_t p, bool twice) {
    const size_t j = (p + stride - 1) >> s.strideShift;
    entry[entries++] = static_cast<uint32_t>(2 * j + twice);
    for (const size_t end = std::min(n, j * stride); p < end; ++p)
      for (int k = 0; k < 3; ++k) fall[k] += (1 + twice) * hasBit(c[k], s.order[p]);
  };
  bool tiedMissing = false;
  for (size_t i = 0; i < nMissing; ++i) {
    const uint32_t m = missing[i], from = runFrom[m], to = runTo[m];
    // Alone in its run, no participant shares its value: above and not below agree.
    const bool tied = to - from > 1;
    if (few) {
      uint64_t all = n - to, allNotBelow = n - from;
      for (size_t j = 0; j < nMissing; ++j) {
        all -= runFrom[missing[j]] >= to;
        allNotBelow -= runFrom[missing[j]] >= from;
      }
      fallAll += all + (tied ? allNotBelow : all);
    }
    if (!tied) {
      countFrom(to, true);
      continue;
    }
    tiedMissing = true;
    ++scratch.missInRun[from];
    if (to - from > kShortRun) {
      countFrom(to, false);
      countFrom(from, false);
      continue;
    }
    // Not below is above plus the run itself, whose few members are looked at alone.
    countFrom(to, true);
    for (size_t p = from; p < to; ++p)
      for (int k = 0; k < 3; ++k) fall[k] += hasBit(c[k], s.order[p]);
  }
  rowCounts(s, c, few ? 2 : 3, entry, entries, fall);
  if (few) fall[2] = fallAll - fall[0] - fall[1];

  // The tie term of the participants: runs holding missing samples shrink.
  uint64_t T = s.tieTerm;
  if (tiedMissing) {
    for (size_t i = 0; i < nMissing; ++i) {
      const uint32_t m = missing[i], from = runFrom[m];
      uint32_t& inRun = scratch.missInRun[from];
      if (inRun == 0) continue;
      const uint64_t len = runTo[m] - from, left = len - inRun;
      T = T - (len * len * len - len) + (left * left * left - left);
      inRun = 0;
    }
  }

  const uint64_t twiceSum[3] = {sum1, sum2, s.twiceRankTotal - missingSum - sum1 - sum2};
  double S = 0;
  int groups = 0;
  for (int k = 0; k < 3; ++k) {
    if (count[k] == 0) continue;
    ++groups;
    const double R = static_cast<double>(twiceSum[k] - fall[k]) * 0.5;
    S += R * R / static_cast<double>(count[k]);
  }
  // kwStatFromSums with the participants' scale kept.
  out = KwStat{};
  out.df = groups - 1;
  out.ok = kwStatistic(S, static_cast<double>(T), scratch.scaleOf(n - nMissing), groups, out.H);
  return true;
}

// The kernels: class words and the sums of classes 1 and 2, then finish.
bool statPortable(const KwSampleOrderGene& s, const PackedCodes& codes, KwStat& out) {
  classesPortable(s, codes.bytes());
  const uint64_t sum1 = sumPortable(s, scratch.c1);
  const uint64_t sum2 = sumPortable(s, scratch.c2);
  return finish(s, codes.table(), sum1, sum2, rowCountsPortable, kFewMissingScalar, out);
}

#if KW_SAMPLE_X86

#define KW_AVX2_TARGET __attribute__((target("avx2,popcnt")))
#define KW_AVX512_TARGET __attribute__((target("avx512f,avx512bw,bmi2,popcnt")))

// RowCounts with the popcount instruction.
__attribute__((target("popcnt"))) void rowCountsPopcnt(const KwSampleOrderGene& s,
                                                       const uint64_t* const c[3], int classes,
                                                       const uint32_t* entry, size_t entries,
                                                       uint64_t count[3]) {
  rowCountsScalar(s, c, classes, entry, entries, count);
}

// Byte popcounts by nibble lookup, summed per word: eight words of every row at a time.
KW_AVX512_TARGET void rowCountsAvx512(const KwSampleOrderGene& s, const uint64_t* const c[3],
                                      int classes, const uint32_t* entry, size_t entries,
                                      uint64_t count[3]) {
  const __m512i nibble = _mm512_set1_epi8(0x0f);
  const __m512i bitsIn = _mm512_set4_epi32(0x04030302, 0x03020201, 0x03020201, 0x02010100);
  const __m512i zero = _mm512_setzero_si512();
  __m512i acc[3] = {zero, zero, zero};
  const size_t words = s.words;
  for (size_t e = 0; e < entries; ++e) {
    const uint64_t* row = s.atLeast.data() + (entry[e] >> 1) * words;
    const bool twice = entry[e] & 1;
    for (size_t w = 0; w < words; w += 8) {
      const __mmask8 m = words - w >= 8 ? __mmask8{0xff}
                                        : static_cast<__mmask8>((1u << (words - w)) - 1);
      const __m512i r = _mm512_maskz_loadu_epi64(m, row + w);
      for (int k = 0; k < classes; ++k) {
        const __m512i x = _mm512_and_si512(_mm512_maskz_loadu_epi64(m, c[k] + w), r);
        __m512i b = _mm512_add_epi8(
            _mm512_shuffle_epi8(bitsIn, _mm512_and_si512(x, nibble)),
            _mm512_shuffle_epi8(bitsIn, _mm512_and_si512(_mm512_srli_epi16(x, 4), nibble)));
        if (twice) b = _mm512_add_epi8(b, b);
        acc[k] = _mm512_add_epi64(acc[k], _mm512_sad_epu8(b, zero));
      }
    }
  }
  for (int k = 0; k < classes; ++k) {
    alignas(64) uint64_t lane[8];
    _mm512_store_si512(lane, acc[k]);
    for (uint64_t x : lane) count[k] += x;
  }
}

// The sum of the eight lanes.
KW_AVX2_TARGET uint64_t sumLanes(__m256i acc) {
  alignas(32) uint32_t lane[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lane), acc);
  uint64_t sum = 0;
  for (uint32_t x : lane) sum += x;
  return sum;
}

// Lanes below n <= kKwSampleOrderMax add at most 2^26 each: 32-bit lanes hold them.
KW_AVX2_TARGET bool statAvx2(const KwSampleOrderGene& s, const PackedCodes& codes, KwStat& out) {
  classesPortable(s, codes.bytes());
  const __m256i bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  __m256i acc1 = _mm256_setzero_si256(), acc2 = _mm256_setzero_si256();
  const uint32_t* tr = s.twiceRank.data();
  for (size_t w = 0; w < s.words; ++w) {
    const uint64_t x1 = scratch.c1[w], x2 = scratch.c2[w];
    for (int q = 0; q < 8; ++q) {
      const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tr + 64 * w + 8 * q));
      const __m256i b1 = _mm256_set1_epi32(static_cast<int>((x1 >> (8 * q)) & 0xff));
      const __m256i b2 = _mm256_set1_epi32(static_cast<int>((x2 >> (8 * q)) & 0xff));
      const __m256i m1 = _mm256_cmpeq_epi32(_mm256_and_si256(b1, bit), bit);
      const __m256i m2 = _mm256_cmpeq_epi32(_mm256_and_si256(b2, bit), bit);
      acc1 = _mm256_add_epi32(acc1, _mm256_and_si256(m1, t));
      acc2 = _mm256_add_epi32(acc2, _mm256_and_si256(m2, t));
    }
  }
  return finish(s, codes.table(), sumLanes(acc1), sumLanes(acc2), rowCountsPopcnt,
                kFewMissingScalar, out);
}

// The planes by pext, the sums by masked adds of sixteen 32-bit lanes, or of thirty-two
// 16-bit lanes when narrow.
template <bool kNarrow>
KW_AVX512_TARGET bool statAvx512Of(const KwSampleOrderGene& s, const PackedCodes& codes,
                                   KwStat& out) {
  const uint8_t* bytes = codes.bytes();
  const size_t nbytes = (s.n + 3) / 4;
  const uint32_t* tr = s.twiceRank.data();
  const uint16_t* tr16 = s.twiceRank16.data();
  __m512i acc1 = _mm512_setzero_si512(), acc2 = _mm512_setzero_si512();
  for (size_t w = 0; w < s.words; ++w) {
    uint64_t lo, hi;
    loadWord(bytes, nbytes, w, lo, hi);
    const uint64_t low = _pext_u64(lo, 0x5555555555555555ull) |
                         (_pext_u64(hi, 0x5555555555555555ull) << 32);
    const uint64_t high = _pext_u64(lo, 0xaaaaaaaaaaaaaaaaull) |
                          (_pext_u64(hi, 0xaaaaaaaaaaaaaaaaull) << 32);
    storeClasses(w, low, high, validBits(s.n, w));
    const uint64_t x1 = low & ~high, x2 = ~low & high;
    if (kNarrow) {
      for (int q = 0; q < 2; ++q) {
        const __m512i t = _mm512_loadu_si512(tr16 + 64 * w + 32 * q);
        acc1 = _mm512_mask_add_epi16(acc1, static_cast<__mmask32>(x1 >> (32 * q)), acc1, t);
        acc2 = _mm512_mask_add_epi16(acc2, static_cast<__mmask32>(x2 >> (32 * q)), acc2, t);
      }
    } else {
      for (int q = 0; q < 4; ++q) {
        const __m512i t = _mm512_loadu_si512(tr + 64 * w + 16 * q);
        acc1 = _mm512_mask_add_epi32(acc1, static_cast<__mmask16>(x1 >> (16 * q)), acc1, t);
        acc2 = _mm512_mask_add_epi32(acc2, static_cast<__mmask16>(x2 >> (16 * q)), acc2, t);
      }
    }
  }
  // Through memory: GCC 12's reduction intrinsic trips -Wuninitialized.
  uint64_t sum1 = 0, sum2 = 0;
  if (kNarrow) {
    alignas(64) uint16_t lane1[32], lane2[32];
    _mm512_store_si512(lane1, acc1);
    _mm512_store_si512(lane2, acc2);
    for (int q = 0; q < 32; ++q) {
      sum1 += lane1[q];
      sum2 += lane2[q];
    }
  } else {
    alignas(64) uint32_t lane1[16], lane2[16];
    _mm512_store_si512(lane1, acc1);
    _mm512_store_si512(lane2, acc2);
    for (int q = 0; q < 16; ++q) {
      sum1 += lane1[q];
      sum2 += lane2[q];
    }
  }
  return finish(s, codes.table(), sum1, sum2, rowCountsAvx512, 0, out);
}

KW_AVX512_TARGET bool statAvx512(const KwSampleOrderGene& s, const PackedCodes& codes,
                                 KwStat& out) {
  return s.narrow ? statAvx512Of<true>(s, codes, out) : statAvx512Of<false>(s, codes, out);
}

#endif

}  // namespace

bool kwSampleKernelAvailable(KwSampleKernel k) {
  switch (k) {
    case KwSampleKernel::kPortable:
      return true;
#if KW_SAMPLE_X86
    case KwSampleKernel::kAvx2: {
      static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
      return has;
    }
    case KwSampleKernel::kAvx512: {
      static const bool has = __builtin_cpu_supports("avx512f") &&
                              __builtin_cpu_supports("avx512bw") &&
                              __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
      return has;
    }
#endif
    default:
      return false;
  }
}

KwSampleKernel kwSampleKernelBest() {
  static const KwSampleKernel best = kwSampleKernelAvailable(KwSampleKernel::kAvx512)
                                         ? KwSampleKernel::kAvx512
                                     : kwSampleKernelAvailable(KwSampleKernel::kAvx2)
                                         ? KwSampleKernel::kAvx2
                                         : KwSampleKernel::kPortable;
  return best;
}

bool kwStatSampleOrder(const KwSampleOrderGene& s, const PackedCodes& codes, KwStat& out,
                       KwSampleKernel k) {
  if (!s.usable || codes.wide() || codes.size() != s.n) return false;
  const short* table = codes.table();
  for (int c = 0; c < 4; ++c)
    if (static_cast<unsigned>(table[c] - kKwCodeLow) >= static_cast<unsigned>(kKwCodeSlots))
      return false;
  scratch.size(s.n);
  switch (k) {
#if KW_SAMPLE_X86
    case KwSampleKernel::kAvx512:
      return statAvx512(s, codes, out);
    case KwSampleKernel::kAvx2:
      return statAvx2(s, codes, out);
#endif
    default:
      return statPortable(s, codes, out);
  }
}

KwStat kwStatFast(const KwRankedGene& g, const KwSampleOrderGene& s, const PackedCodes& codes) {
  KwStat out;
  if (kwStatSampleOrder(s, codes, out, kwSampleKernelBest())) return out;
  return kwStatRanked(g, codes);
}

}  // namespace tavix
