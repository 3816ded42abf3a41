#include "stats/kwmatrix.h"

#include <cblas.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <utility>

#include "stats/blasgate.h"
#include "stats/kwfun.h"

namespace {

// Tie sums t^3 - t stay exact integers (and T exact in double) below this many samples,
// as kwTestRanked relies on.
constexpr size_t kMaxSamples = (size_t{1} << 17) - 1;

// We run one product per thread ourselves; OpenBLAS must not start threads of its own.
void singleThreadedBlas() {
  static std::once_flag once;
  std::call_once(once, [] { openblas_set_num_threads(1); });
}

size_t wordsFor(size_t n) { return (n + 63) / 64; }

int64_t tieTerm(int64_t t) { return t * t * t - t; }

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
      case 1: return countLoss<1, 8>(bits, rows, run, nMiss, loss);
      case 2: return countLoss<2, 8>(bits, rows, run, nMiss, loss);
      case 3: return countLoss<3, 8>(bits, rows, run, nMiss, loss);
      default: break;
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
inline __attribute__((always_inline)) void missingBox(const uint32_t* count,
                                                      const uint32_t* miss, size_t nMiss,
                                                      const uint32_t* runOf,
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

inline __attribute__((always_inline)) void missingBox(int free, const uint32_t* count,
                                                      const uint32_t* miss, size_t nMiss,
                                                      const uint32_t* runOf,
                                                      const uint32_t* runAbove,
                                                      const uint32_t* runSize, size_t n,
                                                      double* top, double* width) {
  switch (free) {
    case 1: return missingBox<1>(count, miss, nMiss, runOf, runAbove, runSize, n, top, width);
    case 2: return missingBox<2>(count, miss, nMiss, runOf, runAbove, runSize, n, top, width);
    case 3: return missingBox<3>(count, miss, nMiss, runOf, runAbove, runSize, n, top, width);
    default: return missingBox<4>(count, miss, nMiss, runOf, runAbove, runSize, n, top, width);
  }
}

// Prefetches a few memory regions line by line, a given number of lines at a time.
class LineFetcher {
 public:
  explicit LineFetcher(bool on = true) : count_(on ? 0 : kRegions) {}
  void add(const void* from, size_t bytes) {
    if (bytes == 0 || count_ == kRegions) return;
    begin_[count_] = static_cast<const char*>(from);
    end_[count_] = begin_[count_] + bytes;
    if (count_ == 0) at_ = begin_[0];
    total_ += (bytes + kLine - 1) / kLine;
    ++count_;
  }
  size_t lines() const { return total_; }
  void fetch(size_t lines) {
    for (; lines > 0 && region_ < count_; --lines) {
      __builtin_prefetch(at_);
      at_ += kLine;
      if (at_ >= end_[region_] && ++region_ < count_) at_ = begin_[region_];
    }
  }

 private:
  static constexpr size_t kRegions = 5, kLine = 64;
  const char* begin_[kRegions];
  const char* end_[kRegions];
  const char* at_ = nullptr;
  size_t count_, region_ = 0, total_ = 0;
};

}  // namespace

void KwRankBlock::assign(const double* const* values, size_t count, size_t n) {
  count_ = count;
  n_ = n;
  words_ = wordsFor(n);
  const bool useFloat = n <= kKwFloatExactSamples;
  usable_.assign(count, 0);
  twiceF_.assign(useFloat ? count * n : 0, 0);
  twiceD_.assign(useFloat ? 0 : count * n, 0);
  tieSum_.assign(count, 0);
  runOf_.assign(count * n, 0);
  runSize_.assign(count * n, 0);
  runAbove_.assign(count * n, 0);
  rows_.assign(count * (n + 1) * words_, 0);
  if (n == 0 || n > kMaxSamples) return;
  std::vector<std::pair<double, uint32_t>> keyed(n);
  std::vector<uint64_t> seen(words_);
  for (size_t v = 0; v < count; ++v) {
    const double* x = values[v];
    bool nan = false;
    for (size_t i = 0; i < n; ++i) {
      nan |= std::isnan(x[i]);
      keyed[i] = {x[i], static_cast<uint32_t>(i)};
    }
    if (nan) continue;
    usable_[v] = 1;
    std::sort(keyed.begin(), keyed.end());
    uint32_t* runOf = &runOf_[v * n];
    uint32_t* runSize = &runSize_[v * n];
    int64_t ties = 0;
    uint32_t runs = 0;
    for (size_t from = 0; from < n; ++runs) {
      size_t to = from + 1;
      while (to < n && keyed[to].first == keyed[from].first) ++to;
      // Twice the mid-rank of positions from .. to - 1 (ranks from 1).
      const uint32_t twice = static_cast<uint32_t>(2 * from + (to - from) + 1);
      for (size_t p = from; p < to; ++p) {
        const uint32_t i = keyed[p].second;
        runOf[i] = runs;
        if (useFloat) twiceF_[v * n + i] = static_cast<float>(twice);
        else twiceD_[v * n + i] = static_cast<double>(twice);
      }
      runSize[runs] = static_cast<uint32_t>(to - from);
      runAbove_[v * n + runs] = static_cast<uint32_t>(n - to);
      if (to - from > 1) ties += tieTerm(static_cast<int64_t>(to - from));
      from = to;
    }
    tieSum_[v] = ties;
    // From the top run down: row r + 1 is every sample of the runs after run r; row 0
    // every sample.
    std::fill(seen.begin(), seen.end(), 0);
    uint64_t* rows = &rows_[v * (n + 1) * words_];
    size_t p = n;
    for (uint32_t r = runs; r-- > 0;) {
      std::copy(seen.begin(), seen.end(), rows + (r + 1) * words_);
      for (uint32_t k = 0; k < runSize[r]; ++k) {
        const uint32_t i = keyed[--p].second;
        seen[i / 64] |= uint64_t{1} << (i % 64);
      }
    }
    std::copy(seen.begin(), seen.end(), rows);
  }
}

void KwRankBlock::reset(size_t count, size_t n) {
  count_ = count;
  n_ = n;
  words_ = wordsFor(n);
  const bool useFloat = n <= kKwFloatExactSamples;
  usable_.assign(count, 0);
  // fillSorted writes every entry a usable vector reads; the rest are never read.
  twiceF_.resize(useFloat ? count * n : 0);
  twiceD_.resize(useFloat ? 0 : count * n);
  tieSum_.resize(count);
  runOf_.resize(count * n);
  runSize_.resize(count * n);
  runAbove_.resize(count * n);
  rows_.resize(count * (n + 1) * words_);
}

void KwRankBlock::fillSorted(size_t v, const uint32_t* order, const uint32_t* runTo) {
  const size_t n = n_;
  const bool useFloat = n <= kKwFloatExactSamples;
  usable_[v] = 1;
  uint32_t* runOf = &runOf_[v * n];
  uint32_t* runSize = &runSize_[v * n];
  int64_t ties = 0;
  uint32_t runs = 0;
  for (size_t from = 0; from < n; ++runs) {
    const size_t to = runTo[from];
    // Twice the mid-rank of positions from .. to - 1 (ranks from 1).
    const uint32_t twice = static_cast<uint32_t>(2 * from + (to - from) + 1);
    for (size_t p = from; p < to; ++p) {
      const uint32_t i = order[p];
      runOf[i] = runs;
      if (useFloat) twiceF_[v * n + i] = static_cast<float>(twice);
      else twiceD_[v * n + i] = static_cast<double>(twice);
    }
    runSize[runs] = static_cast<uint32_t>(to - from);
    runAbove_[v * n + runs] = static_cast<uint32_t>(n - to);
    if (to - from > 1) ties += tieTerm(static_cast<int64_t>(to - from));
    from = to;
  }
  tieSum_[v] = ties;
  // From the top run down: row r + 1 is every sample of the runs after run r; row 0
  // every sample.
  seen_.assign(words_, 0);
  size_t p = n;
  const uint64_t* seen = seen_.data();
  uint64_t* rows = &rows_[v * (n + 1) * words_];
  for (uint32_t r = runs; r-- > 0;) {
    // A few words a run: a plain loop, not a library call each.
    uint64_t* to = rows + (r + 1) * words_;
    for (size_t w = 0; w < words_; ++w) to[w] = seen[w];
    for (uint32_t k = 0; k < runSize[r]; ++k) {
      const uint32_t i = order[--p];
      seen_[i / 64] |= uint64_t{1} << (i % 64);
    }
  }
  for (size_t w = 0; w < words_; ++w) rows[w] = seen[w];
}

void KwRankBlock::assignOrders(const uint32_t* const* orders, const uint32_t* runTo, size_t count,
                               size_t n) {
  reset(count, n);
  if (n == 0 || n > kMaxSamples) return;
  for (size_t v = 0; v < count; ++v) fillSorted(v, orders[v], runTo);
}

void KwMarkerBlock::assign(const short* const* codes, size_t count, size_t n) {
  static std::atomic<uint64_t> versions{0};
  version_ = ++versions;
  count_ = count;
  n_ = n;
  words_ = wordsFor(n);
  info_.resize(count);
  missing_.clear();
  rows_ = 0;
  for (size_t m = 0; m < count; ++m) {
    Info& f = info_[m];
    f = Info{};
    f.missFrom = static_cast<uint32_t>(missing_.size());
    uint32_t perCode[kKwMaxCode + 1] = {};
    bool usable = n > 0 && n <= kMaxSamples;
    for (size_t i = 0; i < n && usable; ++i) {
      const int c = codes[m][i];
      if (c < 0 || c > kKwMaxCode) {
        usable = false;
      } else {
        ++perCode[c];
        if (c == 0) missing_.push_back(static_cast<uint32_t>(i));
      }
    }
    f.usable = usable;
    if (!usable) {
      missing_.resize(f.missFrom);
      f.missEnd = f.missFrom;
      continue;
    }
    for (int c = 1; c <= kKwMaxCode; ++c) {
      if (perCode[c] == 0) continue;
      f.code[f.classes] = static_cast<short>(c);
      f.count[f.classes] = perCode[c];
      f.participants += perCode[c];
      ++f.classes;
    }
    f.missEnd = static_cast<uint32_t>(missing_.size());
    f.row = static_cast<uint32_t>(rows_);
    if (f.classes >= 2) rows_ += static_cast<size_t>(f.classes - 1);
  }
  classBits_.assign(rows_ * words_, 0);
  for (size_t m = 0; m < count; ++m) {
    const Info& f = info_[m];
    if (!f.usable) continue;
    // The last class needs no row: its sum is the total less the others.
    if (f.classes < 2) continue;
    int rowOf[kKwMaxCode + 1];
    std::fill(rowOf, rowOf + kKwMaxCode + 1, -1);
    for (int c = 0; c + 1 < f.classes; ++c) rowOf[f.code[c]] = c;
    uint64_t* bits = &classBits_[static_cast<size_t>(f.row) * words_];
    for (size_t i = 0; i < n; ++i) {
      const int row = rowOf[codes[m][i]];
      if (row >= 0) bits[static_cast<size_t>(row) * words_ + i / 64] |= uint64_t{1} << (i % 64);
    }
  }
}

namespace {

// The eight 0/1 values of each byte of a bitset, lowest bit first.
template <class Real>
struct ByteValues {
  Real of[256][8];
  ByteValues() {
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k) of[b][k] = static_cast<Real>((b >> k) & 1);
  }
};

}  // namespace

template <class Real>
void KwMatrix::expandIndicators(const KwMarkerBlock& markers, std::vector<Real>& out) {
  static const ByteValues<Real> table;
  const size_t n = markers.n_, words = markers.words_, bytes = n / 8;
  out.resize(markers.rows_ * n);
  for (size_t row = 0; row < markers.rows_; ++row) {
    const uint64_t* bits = &markers.classBits_[row * words];
    Real* to = &out[row * n];
    for (size_t k = 0; k < bytes; ++k)
      std::memcpy(to + 8 * k, table.of[(bits[k / 8] >> (8 * (k % 8))) & 0xff], 8 * sizeof(Real));
    for (size_t i = 8 * bytes; i < n; ++i) to[i] = static_cast<Real>((bits[i / 64] >> (i % 64)) & 1);
  }
}

void KwMatrix::statistics(const KwMarkerBlock& markers, const KwRankBlock& genes, double* H,
                          const double* skipBelow) {
  const size_t M = markers.size(), G = genes.size(), n = genes.samples();
  const size_t rows = markers.rows_;
  if (M == 0 || G == 0) return;
  const bool useFloat = n <= kKwFloatExactSamples;
  // Vector-major product (G x rows): one vector's sums, bitsets and results are then
  // visited together while it is in the cache.
  if (rows > 0 && n > 0) {
    singleThreadedBlas();
    const int r = static_cast<int>(rows), g = static_cast<int>(G), k = static_cast<int>(n);
    const bool expanded = markers.version_ == expandedVersion_ && useFloat == expandedFloat_;
    expandedVersion_ = 0;  // until the expansion below is complete
    if (useFloat) {
      if (!expanded) expandIndicators(markers, indicatorF_);
      productF_.resize(rows * G);
      const BlasCall blas;
      cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, g, r, k, 1.0f, genes.twiceF_.data(), k,
                  indicatorF_.data(), k, 0.0f, productF_.data(), r);
    } else {
      if (!expanded) expandIndicators(markers, indicatorD_);
      productD_.resize(rows * G);
      const BlasCall blas;
      cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasTrans, g, r, k, 1.0, genes.twiceD_.data(), k,
                  indicatorD_.data(), k, 0.0, productD_.data(), r);
    }
    expandedVersion_ = markers.version_;
    expandedFloat_ = useFloat;
  }
  removed_.assign(n, 0);
  missRun_.resize(n);
  scale_.resize(M);
  for (size_t m = 0; m < M; ++m) scale_[m] = kwScale(markers.info_[m].participants);
  skipping_ = skipBelow != nullptr;
  batched_.assign(M, 0);
  batch_.clear();
  if (skipping_) {
    bound_.resize(M);
    for (size_t m = 0; m < M; ++m) {
      const KwMarkerBlock::Info& f = markers.info_[m];
      bound_[m] = f.usable && f.classes >= 2
                      ? KwBound(f.classes, f.count, f.missEnd - f.missFrom, scale_[m],
                                skipBelow[f.classes - 1])
                      : KwBound();
      if (bound_[m].on && f.classes == 3 && useFloat) {
        batch_.add(static_cast<uint32_t>(m), f.row, bound_[m]);
        batched_[m] = 1;
      }
    }
  }
  unbatched_.clear();
  batchedRuns_.clear();
  for (size_t m = 0; m < M; ++m) {
    if (!batched_[m]) {
      unbatched_.push_back(static_cast<uint32_t>(m));
    } else if (m > 0 && batched_[m - 1]) {
      ++batchedRuns_.back().second;
    } else {
      batchedRuns_.emplace_back(static_cast<uint32_t>(m), static_cast<uint32_t>(m + 1));
    }
  }
  work_.resize(M);
  if (largest_) prepareLargest(markers);
  for (size_t v = 0; v < G; ++v) {
    if (!genes.usable(v)) continue;
    if (largest_) vectorLargest(markers, genes, v, H + v * M);
    else vectorStatistics(markers, genes, v, H + v * M, v + 1 < G ? v + 1 : v);
  }
}

void KwMatrix::largestStatistics(const KwMarkerBlock& markers, const KwRankBlock& genes, double* H,
                                 double from) {
  largest_ = true;
  largestFrom_ = from;
  statistics(markers, genes, H);
  largest_ = false;
}

// The product's class sums of marker m against vector v, before the missing-call
// correction: all classes but the last.
inline __attribute__((always_inline)) void KwMatrix::uncorrectedSums(
    const KwMarkerBlock& markers, size_t v, size_t m, int64_t* twice) const {
  const KwMarkerBlock::Info& f = markers.info_[m];
  const size_t at = v * markers.rows_ + f.row;
  const bool useFloat = markers.n_ <= kKwFloatExactSamples;
  for (int c = 0; c + 1 < f.classes; ++c)
    twice[c] = useFloat ? static_cast<int64_t>(productF_[at + static_cast<size_t>(c)])
                        : static_cast<int64_t>(productD_[at + static_cast<size_t>(c)]);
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
    const uint32_t* runSize = &genes.runSize_[v * n];
    const uint32_t* miss = markers.missing_.data() + f.missFrom;
    uint32_t* run = missRun_.data();
    for (size_t q = 0; q < nMiss; ++q) run[q] = runOf[miss[q]];
    // Each class member ranked above a missing sample loses 2, each tied with it 1.
    int64_t loss[kKwMaxCode];
    countLoss(markers.classBits_.data() + static_cast<size_t>(f.row) * words, words, lastClass,
              &genes.rows_[v * (n + 1) * words], run, nMiss, loss);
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
// Clang takes clones only on a first declaration; its builds (the fuzz drivers) go without.
#if defined(__clang__)
#define KW_POPCNT_CLONES
#else
#define KW_POPCNT_CLONES __attribute__((target_clones("popcnt", "default")))
#endif
KW_POPCNT_CLONES void KwMatrix::vectorStatistics(
    const KwMarkerBlock& markers, const KwRankBlock& genes, size_t v, double* out,
    size_t next) {
  const size_t n = genes.samples();
  const size_t rows = markers.rows_, words = genes.words_;
  const bool useFloat = n <= kKwFloatExactSamples;
  const double failed = std::numeric_limits<double>::quiet_NaN();
  // The corrections visit the runs of the vector at random, and its sums have left the
  // cache: the next vector's bitsets, runs and sums are fetched a few lines per marker
  // while this one is computed.
  LineFetcher ahead(next != v);  // the last vector has nothing after it
  ahead.add(&genes.rows_[next * (n + 1) * words], (n + 1) * words * sizeof(uint64_t));
  ahead.add(&genes.runOf_[next * n], n * sizeof(uint32_t));
  ahead.add(&genes.runSize_[next * n], n * sizeof(uint32_t));
  ahead.add(&genes.runAbove_[next * n], n * sizeof(uint32_t));
  if (rows > 0 && useFloat) ahead.add(productF_.data() + next * rows, rows * sizeof(float));
  if (rows > 0 && !useFloat) ahead.add(productD_.data() + next * rows, rows * sizeof(double));
  {
    const uint32_t* runOf = &genes.runOf_[v * n];
    const uint32_t* runSize = &genes.runSize_[v * n];
    const uint32_t* runAbove = &genes.runAbove_[v * n];
    const int64_t vectorTies = genes.tieSum_[v];
    // The markers bounded in the batch and certainly below are done; the others follow.
    size_t todo = 0;
    if (batch_.size() > 0) {
      // Every batched marker is given -infinity; the few not certainly below are computed
      // and overwrite it.
      for (const auto& [from, to] : batchedRuns_)
        std::fill(out + from, out + to, -std::numeric_limits<double>::infinity());
      todo = batch_.notBelow(productF_.data() + v * rows, vectorTies, plainBound_, work_.data());
    }
    for (uint32_t m : unbatched_) work_[todo++] = m;
    const size_t linesPerMarker = ahead.lines() / std::max<size_t>(todo, 1) + 1;
    for (size_t k = 0; k < todo; ++k) {
      ahead.fetch(linesPerMarker);
      const size_t m = work_[k];
      const KwMarkerBlock::Info& f = markers.info_[m];
      if (!f.usable) continue;
      if (f.classes < 2) {
        out[m] = failed;
        continue;
      }
      const int lastClass = f.classes - 1;
      int64_t twice[kKwMaxCode];
      uncorrectedSums(markers, v, m, twice);
      const size_t nMiss = f.missEnd - f.missFrom;
      if (skipping_ && bound_[m].on) {
        const KwBound& b = bound_[m];
        double top[kKwMaxCode];
        for (int c = 0; c < lastClass; ++c) top[c] = static_cast<double>(twice[c]);
        bool below = !batched_[m] && kwCertainlyBelow(b, top, b.width, vectorTies);
        if (!below && nMiss > 0) {
          // A tighter box from where the missing samples rank: a class loses to one at
          // most its members among the samples at or above (and strictly above) its run,
          // and at least those that cannot all fit below it.
          double width[kKwMaxCode] = {};
          missingBox(lastClass, f.count, markers.missing_.data() + f.missFrom, nMiss, runOf,
                     runAbove, runSize, n, top, width);
          below = kwCertainlyBelow(b, top, width, vectorTies);
        }
        if (below) {
          out[m] = -std::numeric_limits<double>::infinity();
          continue;
        }
      }
      out[m] = correctedStatistic(markers, genes, v, m, twice);
    }
    ahead.fetch(ahead.lines());  // what few markers were left to compute did not fetch
  }
}

// The statistic of marker m against vector v, or -infinity when the box from where its
// missing samples rank is certainly below line (kNone: no line).
inline __attribute__((always_inline)) double KwMatrix::largestExact(const KwMarkerBlock& markers,
                                                                    const KwRankBlock& genes,
                                                                    size_t v, size_t m,
                                                                    double line) {
  const size_t n = genes.samples();
  const KwMarkerBlock::Info& f = markers.info_[m];
  const uint32_t* runOf = &genes.runOf_[v * n];
  const uint32_t* runSize = &genes.runSize_[v * n];
  const uint32_t* runAbove = &genes.runAbove_[v * n];
  const int lastClass = f.classes - 1;
  int64_t twice[kKwMaxCode];
  uncorrectedSums(markers, v, m, twice);
  const size_t nMiss = f.missEnd - f.missFrom;
  const uint32_t* miss = markers.missing_.data() + f.missFrom;
  const int64_t T = genes.tieSum_[v];
  if (line > -std::numeric_limits<double>::infinity() && nMiss > 0) {
    double top[kKwMaxCode], width[kKwMaxCode] = {};
    for (int c = 0; c < lastClass; ++c) top[c] = static_cast<double>(twice[c]);
    missingBox(lastClass, f.count, miss, nMiss, runOf, runAbove, runSize, n, top, width);
    if (kwReachBelow(kwReach(bound_[m], top, width, T), line))
      return -std::numeric_limits<double>::infinity();
  }
  return correctedStatistic(markers, genes, v, m, twice);
}

void KwMatrix::prepareLargest(const KwMarkerBlock& markers) {
  const size_t M = markers.size();
  bound_.resize(M);
  unbounded_.clear();
  bounded_.clear();
  boundRow_.clear();
  for (size_t m = 0; m < M; ++m) {
    const KwMarkerBlock::Info& f = markers.info_[m];
    bound_[m] = f.usable && f.classes >= 2
                    ? KwBound(f.classes, f.count, f.missEnd - f.missFrom, scale_[m], largestFrom_)
                    : KwBound();
    if (!bound_[m].on) unbounded_.push_back(static_cast<uint32_t>(m));
  }
  // Grouped by class count, each group bounded by a loop of its own; the bounds in that
  // order, next to each other.
  boundOf_.clear();
  for (int classes = 2; classes <= kKwMaxCode; ++classes) {
    groupFrom_[classes] = bounded_.size();
    for (size_t m = 0; m < M; ++m) {
      if (!bound_[m].on || bound_[m].classes != classes) continue;
      bounded_.push_back(static_cast<uint32_t>(m));
      boundRow_.push_back(markers.info_[m].row);
      boundOf_.push_back(bound_[m]);
    }
  }
  groupFrom_[kKwMaxCode + 1] = bounded_.size();
  // Three classes, the usual count, bounded four at a time.
  largestBatch_.clear();
  for (size_t k = groupFrom_[3]; k < groupFrom_[4]; ++k)
    largestBatch_.add(static_cast<uint32_t>(k), boundRow_[k], boundOf_[k]);
}

template <int Classes, class Real>
void KwMatrix::reachGroup(const Real* product, int64_t vectorTies, size_t* best,
                          double* bestEstimate) {
  constexpr int df = Classes - 1;
  // Locals, so that nothing is read back from memory between markers.
  const KwBound* bound = boundOf_.data();
  const uint32_t* row = boundRow_.data();
  KwReach* reach = reach_.data();
  double* estimates = estimate_.data();
  double highest = bestEstimate[df];
  size_t at = best[df];
  for (size_t k = groupFrom_[Classes], end = groupFrom_[Classes + 1]; k < end; ++k) {
    const KwBound& b = bound[k];
    const Real* sums = product + row[k];
    double top[kKwMaxCode];
    for (int c = 0; c < df; ++c) top[c] = static_cast<double>(sums[c]);
    reach[k] = kwReachOf<Classes>(b, top, b.width, vectorTies);
    const double estimate = kwCentre<Classes>(b, top);
    estimates[k] = estimate;
    const bool higher = estimate > highest;
    highest = higher ? estimate : highest;
    at = higher ? k : at;
  }
  bestEstimate[df] = highest;
  best[df] = at;
}

KW_POPCNT_CLONES void KwMatrix::vectorLargest(const KwMarkerBlock& markers,
                                              const KwRankBlock& genes, size_t v, double* out) {
  constexpr double kNone = -std::numeric_limits<double>::infinity();
  const size_t rows = markers.rows_, count = bounded_.size();
  const bool useFloat = genes.samples() <= kKwFloatExactSamples;
  const int64_t vectorTies = genes.tieSum_[v];
  // Every marker's reach over the box of the product's sums, and per degrees of freedom the
  // marker whose box is centred highest: likely the largest.
  size_t best[kKwMaxCode] = {};
  double bestEstimate[kKwMaxCode];
  std::fill(bestEstimate, bestEstimate + kKwMaxCode, kNone);
  reach_.resize(count);
  estimate_.resize(count);
  if (useFloat) {
    const float* product = productF_.data() + v * rows;
    reachGroup<2>(product, vectorTies, best, bestEstimate);
    const size_t from = groupFrom_[3], to = groupFrom_[4];
    largestBatch_.reaches(product, vectorTies, plainBound_, reach_.data() + from,
                          estimate_.data() + from);
    for (size_t k = from; k < to; ++k) {
      const bool higher = estimate_[k] > bestEstimate[2];
      bestEstimate[2] = higher ? estimate_[k] : bestEstimate[2];
      best[2] = higher ? k : best[2];
    }
    reachGroup<4>(product, vectorTies, best, bestEstimate);
    reachGroup<5>(product, vectorTies, best, bestEstimate);
  } else {
    const double* product = productD_.data() + v * rows;
    reachGroup<2>(product, vectorTies, best, bestEstimate);
    reachGroup<3>(product, vectorTies, best, bestEstimate);
    reachGroup<4>(product, vectorTies, best, bestEstimate);
    reachGroup<5>(product, vectorTies, best, bestEstimate);
  }
  // The markers never bounded, exactly. The few runs and bitsets the others read are not
  // worth fetching ahead.
  skipping_ = false;
  unbatched_ = unbounded_;
  vectorStatistics(markers, genes, v, out, v);
  for (int df = 1; df < kKwMaxCode; ++df) {
    if (bestEstimate[df] == kNone) continue;
    const uint32_t m = bounded_[best[df]];
    out[m] = largestExact(markers, genes, v, m, kNone);
  }
  double line[kKwMaxCode];
  std::fill(line, line + kKwMaxCode, kNone);
  for (int df = 1; df < kKwMaxCode; ++df) {
    const double h = bestEstimate[df] > kNone ? out[bounded_[best[df]]] : kNone;
    // Only an exact statistic at or above the start of the falling tails draws a line.
    if (h >= largestFrom_ && h < std::numeric_limits<double>::infinity()) line[df] = h;
  }
  // The others below their lines are done; those left are taken from the highest
  // estimate down, each against the lines raised by those before it: bounded again, then
  // by the tighter box, and computed only when neither settles it.
  left_.resize(count);
  size_t left = 0;
  for (int df = 1; df < kKwMaxCode; ++df) {
    const size_t seed = bestEstimate[df] > kNone ? best[df] : count;
    for (size_t k = groupFrom_[df + 1]; k < groupFrom_[df + 2]; ++k) {
      const bool below = k != seed && kwReachBelow(reach_[k], line[df]);
      const uint32_t m = bounded_[k];
      out[m] = below ? kNone : out[m];
      left_[left] = {estimate_[k], static_cast<uint32_t>(k)};
      left += !below && k != seed;
    }
  }
  std::sort(left_.begin(), left_.begin() + static_cast<std::ptrdiff_t>(left),
            std::greater<std::pair<double, uint32_t>>());
  for (size_t i = 0; i < left; ++i) {
    const uint32_t k = left_[i].second, m = bounded_[k];
    const int df = boundOf_[k].classes - 1;
    if (kwReachBelow(reach_[k], line[df])) {
      out[m] = kNone;
      continue;
    }
    const double h = largestExact(markers, genes, v, m, line[df]);
    out[m] = h;
    if (h > line[df] && h >= largestFrom_ && h < std::numeric_limits<double>::infinity())
      line[df] = h;
  }
}
