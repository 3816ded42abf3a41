// How missing calls change a marker's class sums against a rank vector: the exact loss
// counted on the bitsets, the box of where they rank, and the statistic from the sums;
// shared by the threshold scan (kwmatrix.cpp) and the largest-statistic scan (kwlargest.cpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "stats/kwfun.h"
#include "stats/kwmatrix.h"

namespace tavix {

namespace kwmissing {

// loss[c] = the twice-rank class c loses to the missing samples, whose runs are
// run[0 .. nMiss): per missing sample, its members ranked at or above its run plus those
// strictly above (rows[r] and rows[r + 1] of the vector's bitsets). Unrolled for the
// usual word and class counts.
template <int Classes, size_t Words>
inline __attribute__((always_inline)) void countLoss(const uint64_t* bits, const uint64_t* rows,
                                                     const uint32_t* run, size_t nMiss,
                                                     int64_t* loss) {
  uint64_t sum[Classes] = {};
  for (size_t q = 0; q < nMiss; ++q) {
    const uint64_t* atOrAbove = rows + static_cast<size_t>(run[q]) * Words;
    const uint64_t* above = atOrAbove + Words;
    for (size_t w = 0; w < Words; ++w) {
      const uint64_t x = atOrAbove[w], y = above[w];
      for (int c = 0; c < Classes; ++c) {
        const uint64_t member = bits[c * Words + w];
        sum[c] += static_cast<uint64_t>(__builtin_popcountll(member & x)) +
                  static_cast<uint64_t>(__builtin_popcountll(member & y));
      }
    }
  }
  for (int c = 0; c < Classes; ++c) loss[c] = static_cast<int64_t>(sum[c]);
}

inline __attribute__((always_inline)) void countLoss(const uint64_t* bits, size_t words,
                                                     int classes, const uint64_t* rows,
                                                     const uint32_t* run, size_t nMiss,
                                                     int64_t* loss) {
  if (words == 8) {
    switch (classes) {
      case 1:
        return countLoss<1, 8>(bits, rows, run, nMiss, loss);
      case 2:
        return countLoss<2, 8>(bits, rows, run, nMiss, loss);
      case 3:
        return countLoss<3, 8>(bits, rows, run, nMiss, loss);
      default:
        break;
    }
  }
  for (int c = 0; c < classes; ++c) {
    const uint64_t* member = bits + static_cast<size_t>(c) * words;
    uint64_t sum = 0;
    for (size_t q = 0; q < nMiss; ++q) {
      const uint64_t* atOrAbove = rows + static_cast<size_t>(run[q]) * words;
      for (size_t w = 0; w < words; ++w)
        sum += static_cast<uint64_t>(__builtin_popcountll(member[w] & atOrAbove[w])) +
               static_cast<uint64_t>(__builtin_popcountll(member[w] & atOrAbove[words + w]));
    }
    loss[c] = static_cast<int64_t>(sum);
  }
}

// The box of the first Free class sums from where the missing samples rank: a class
// loses to one at most its members among the samples at or above (and strictly above) its
// run, and at least those that cannot all fit below it. Integers, so exact and cheap.
template <int Free>
inline __attribute__((always_inline)) void missingBox(const uint32_t* count, const uint32_t* miss,
                                                      size_t nMiss, const uint32_t* runOf,
                                                      const uint32_t* runAbove,
                                                      const uint32_t* runSize, size_t n,
                                                      double* top, double* width) {
  int64_t lo[Free] = {}, hi[Free] = {};
  const int64_t all = static_cast<int64_t>(n);
  for (size_t q = 0; q < nMiss; ++q) {
    const uint32_t r = runOf[miss[q]];
    const int64_t above = runAbove[r], atOrAbove = above + runSize[r];
    for (int c = 0; c < Free; ++c) {
      const int64_t size = count[c];
      hi[c] += std::min(size, above) + std::min(size, atOrAbove);
      lo[c] += std::max<int64_t>(0, size - (all - above)) +
               std::max<int64_t>(0, size - (all - atOrAbove));
    }
  }
  for (int c = 0; c < Free; ++c) {
    top[c] -= static_cast<double>(lo[c]);
    width[c] = static_cast<double>(hi[c] - lo[c]);
  }
}

inline __attribute__((always_inline)) void missingBox(
    int free, const uint32_t* count, const uint32_t* miss, size_t nMiss, const uint32_t* runOf,
    const uint32_t* runAbove, const uint32_t* runSize, size_t n, double* top, double* width) {
  switch (free) {
    case 1:
      return missingBox<1>(count, miss, nMiss, runOf, runAbove, runSize, n, top, width);
    case 2:
      return missingBox<2>(count, miss, nMiss, runOf, runAbove, runSize, n, top, width);
    case 3:
      return missingBox<3>(count, miss, nMiss, runOf, runAbove, runSize, n, top, width);
    default:
      return missingBox<4>(count, miss, nMiss, runOf, runAbove, runSize, n, top, width);
  }
}

}  // namespace kwmissing

// The exact class sums of marker m against vector v, before the missing-call correction:
// all classes but the last.
inline __attribute__((always_inline)) void KwMatrix::uncorrectedSums(const KwMarkerBlock& markers,
                                                                     size_t v, size_t m,
                                                                     int64_t* twice) const {
  const KwMarkerBlock::Info& f = markers.info_[m];
  const size_t at = v * markers.rows_ + f.row;
  const bool useFloat = markers.n_ <= kKwFloatExactSamples;
  for (int c = 0; c + 1 < f.classes; ++c)
    twice[c] = useFloat ? static_cast<int64_t>(productF_[at + static_cast<size_t>(c)])
                        : static_cast<int64_t>(productD_[at + static_cast<size_t>(c)]);
  if (coarseOn_) {
    // Box tops: each class lies below by what the dropped bits of its members miss.
    const uint64_t* bits = &markers.classBits_[static_cast<size_t>(f.row) * markers.words_];
    for (int c = 0; c + 1 < f.classes; ++c)
      twice[c] -= coarse_.deficit(v, bits + static_cast<size_t>(c) * markers.words_);
  }
}

// The statistic of marker m against vector v from its uncorrected class sums twice[0 ..
// classes - 1): the missing-call correction, then S, T and H formed as kwTestRanked forms
// them; NaN when the test fails.
inline __attribute__((always_inline)) double KwMatrix::correctedStatistic(
    const KwMarkerBlock& markers, const KwRankBlock& genes, size_t v, size_t m, int64_t* twice) {
  const size_t n = genes.samples(), words = genes.words_;
  const KwMarkerBlock::Info& f = markers.info_[m];
  const int lastClass = f.classes - 1;
  const int64_t N = f.participants;
  const size_t nMiss = f.missEnd - f.missFrom;
  int64_t T = genes.tieSum_[v];
  if (nMiss > 0) {
    const uint32_t* runOf = &genes.runOf_[v * n];
    const uint32_t* runSize = genes.runSizes(v);
    const uint32_t* miss = markers.missing_.data() + f.missFrom;
    uint32_t* run = missRun_.data();
    for (size_t q = 0; q < nMiss; ++q) run[q] = runOf[miss[q]];
    // Each class member ranked above a missing sample loses 2, each tied with it 1.
    int64_t loss[kKwMaxCode];
    const uint32_t* rowOf = nullptr;
    const uint64_t* rows = genes.aboveRows(v, run, nMiss, &rowOf);
    kwmissing::countLoss(markers.classBits_.data() + static_cast<size_t>(f.row) * words, words,
                         lastClass, rows, rowOf, nMiss, loss);
    for (int c = 0; c < lastClass; ++c) twice[c] -= loss[c];
    // Ties among participants: each missing sample leaves its run one shorter, and
    // (t^3 - t) - ((t - 1)^3 - (t - 1)) = 3 t (t - 1).
    for (size_t q = 0; q < nMiss; ++q) {
      const int64_t t = static_cast<int64_t>(runSize[run[q]]) - removed_[run[q]]++;
      T -= 3 * t * (t - 1);
    }
    for (size_t q = 0; q < nMiss; ++q) removed_[run[q]] = 0;
  }
  int64_t others = 0;
  for (int c = 0; c < lastClass; ++c) others += twice[c];
  twice[lastClass] = N * (N + 1) - others;
  double S = 0;
  for (int c = 0; c < f.classes; ++c) {
    const double R = static_cast<double>(twice[c]) * 0.5;
    S += R * R / static_cast<double>(f.count[c]);
  }
  double h;
  return kwStatistic(S, static_cast<double>(T), scale_[m], f.classes, h)
             ? h
             : std::numeric_limits<double>::quiet_NaN();
}

// Cloned so that popcounts compile to the popcnt instruction where the processor has one.
// Clang takes clones only on a first declaration; its builds (the fuzz drivers) go without,
// as do builds for processors without popcnt clones (not x86).
#if defined(__clang__) || !(defined(__x86_64__) || defined(__i386__))
#define KW_POPCNT_CLONES
#else
#define KW_POPCNT_CLONES __attribute__((target_clones("popcnt", "default")))
#endif

}  // namespace tavix
