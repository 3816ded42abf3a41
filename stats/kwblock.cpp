#include "stats/kwblock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "stats/kwfun.h"

// x86 processors with AVX-512BW build rows by comparing positions; others from the marks.
#if defined(__x86_64__) || defined(__i386__)
#define KW_ROWS_AVX512 1
#include <immintrin.h>
#else
#define KW_ROWS_AVX512 0
#endif

namespace tavix {

namespace {

// Tie sums t^3 - t stay exact integers (and T exact in double) below this many samples,
// as kwTestRanked relies on.
constexpr size_t kMaxSamples = (size_t{1} << 17) - 1;

size_t wordsFor(size_t n) { return (n + 63) / 64; }

int64_t tieTerm(int64_t t) { return t * t * t - t; }

// A number no block had before, so that a kernel knows a block it has prepared.
uint64_t nextVersion() {
  static std::atomic<uint64_t> versions{0};
  return ++versions;
}

bool comparesPositions() {
#if KW_ROWS_AVX512
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has;
#else
  return false;
#endif
}

// Sorted positions between two kept "ranked above" bitsets of a block of orders: few
// bitsets to write per permutation, few samples to add to one when it is read.
constexpr size_t kMarkStep = 4;

// The samples at sorted positions from `from` on: the nearest mark at or above it, and the
// few positions between. Words is the word count when known at compile time (0: words),
// so that the usual sizes copy in registers rather than through a library call.
template <size_t Words>
inline __attribute__((always_inline)) void rowAt(const uint64_t* marks, const uint32_t* order,
                                                 size_t n, size_t words, size_t from,
                                                 uint64_t* row) {
  constexpr size_t step = kMarkStep;
  const size_t w = Words > 0 ? Words : words;
  const size_t k = (from + step - 1) / step;
  for (size_t i = 0; i < w; ++i) row[i] = marks[k * w + i];
  for (size_t p = from, end = std::min(n, k * step); p < end; ++p)
    row[order[p] / 64] |= uint64_t{1} << (order[p] % 64);
}

// The marks of one sorted order, from the top down: the samples at or above every
// kMarkStep-th position; the last mark (at or past n) is empty. seen is scratch of words.
template <size_t Words>
inline __attribute__((always_inline)) void writeMarks(const uint32_t* order, size_t n, size_t words,
                                                      size_t markCount, uint64_t* seen,
                                                      uint64_t* marks) {
  const size_t w = Words > 0 ? Words : words;
  uint64_t local[Words > 0 ? Words : 1];
  uint64_t* acc = Words > 0 ? local : seen;
  for (size_t i = 0; i < w; ++i) acc[i] = 0;
  const size_t last = markCount - 1;
  for (size_t i = 0; i < w; ++i) marks[last * w + i] = 0;
  for (size_t k = last; k-- > 0;) {
    for (size_t p = std::min(n, (k + 1) * kMarkStep); p-- > k * kMarkStep;)
      acc[order[p] / 64] |= uint64_t{1} << (order[p] % 64);
    for (size_t i = 0; i < w; ++i) marks[k * w + i] = acc[i];
  }
}

}  // namespace

void KwRankBlock::assign(const double* const* values, size_t count, size_t n) {
  version_ = nextVersion();
  count_ = count;
  n_ = n;
  words_ = wordsFor(n);
  ordered_ = false;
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
  version_ = nextVersion();
  count_ = count;
  n_ = n;
  words_ = wordsFor(n);
  ordered_ = true;
  const bool useFloat = n <= kKwFloatExactSamples;
  usable_.assign(count, 0);
  // fillSorted writes every entry a usable vector reads; the rest are never read.
  twiceF_.resize(useFloat ? count * n : 0);
  twiceD_.resize(useFloat ? 0 : count * n);
  tieSum_.resize(count);
  runOf_.resize(count * n);
  runSize_.resize(n);
  runAbove_.resize(n);
  rows_.clear();
  order_.resize(count * n);
  posRows_ = !plainRows_ && n <= kKwFloatExactSamples && comparesPositions();
  markCount_ = (n + kMarkStep - 1) / kMarkStep + 1;
  marks_.resize(posRows_ ? 0 : count * markCount_ * words_);
  pos_.resize(posRows_ ? count * n : 0);
  // Room for the rows of every sample, so that reading them never allocates.
  built_.resize(2 * n * words_);
  builtAt_.resize(n);
}

void KwRankBlock::shareRuns(const uint32_t* runTo) {
  const size_t n = n_;
  runFrom_.resize(n);
  runAt_.resize(n);
  twiceAt_.resize(n);
  twiceAtF_.resize(n);
  int64_t ties = 0;
  uint32_t runs = 0;
  for (size_t from = 0; from < n; ++runs) {
    const size_t to = runTo[from];
    // Twice the mid-rank of positions from .. to - 1 (ranks from 1).
    const uint32_t twice = static_cast<uint32_t>(2 * from + (to - from) + 1);
    for (size_t p = from; p < to; ++p) {
      runAt_[p] = runs;
      twiceAt_[p] = twice;
      twiceAtF_[p] = static_cast<float>(twice);
    }
    runFrom_[runs] = static_cast<uint32_t>(from);
    runSize_[runs] = static_cast<uint32_t>(to - from);
    runAbove_[runs] = static_cast<uint32_t>(n - to);
    if (to - from > 1) ties += tieTerm(static_cast<int64_t>(to - from));
    from = to;
  }
  tieSum_[0] = ties;
}

void KwRankBlock::fillSorted(size_t v, const uint32_t* order) {
  const size_t n = n_, words = words_;
  usable_[v] = 1;
  // Runs are where they were: only which sample sits at which position differs.
  tieSum_[v] = tieSum_[0];
  std::memcpy(&order_[v * n], order, n * sizeof(uint32_t));
  uint32_t* runOf = &runOf_[v * n];
  if (n <= kKwFloatExactSamples) {
    float* twice = &twiceF_[v * n];
    const float* twiceAt = twiceAtF_.data();
    if (posRows_) {
      uint16_t* pos = &pos_[v * n];
      for (size_t p = 0; p < n; ++p) {
        runOf[order[p]] = runAt_[p];
        twice[order[p]] = twiceAt[p];
        pos[order[p]] = static_cast<uint16_t>(p);
      }
      return;
    }
    for (size_t p = 0; p < n; ++p) {
      runOf[order[p]] = runAt_[p];
      twice[order[p]] = twiceAt[p];
    }
  } else {
    double* twice = &twiceD_[v * n];
    for (size_t p = 0; p < n; ++p) {
      runOf[order[p]] = runAt_[p];
      twice[order[p]] = static_cast<double>(twiceAt_[p]);
    }
  }
  uint64_t* marks = &marks_[v * markCount_ * words];
  seen_.resize(words);
  switch (words) {
    case 1:
      return writeMarks<1>(order, n, words, markCount_, seen_.data(), marks);
    case 2:
      return writeMarks<2>(order, n, words, markCount_, seen_.data(), marks);
    case 3:
      return writeMarks<3>(order, n, words, markCount_, seen_.data(), marks);
    case 4:
      return writeMarks<4>(order, n, words, markCount_, seen_.data(), marks);
    default:
      return writeMarks<0>(order, n, words, markCount_, seen_.data(), marks);
  }
}

namespace {

template <size_t Words>
void buildRowsOf(const uint64_t* marks, const uint32_t* order, size_t n, size_t words,
                 const uint32_t* runFrom, const uint32_t* runSize, const uint32_t* run,
                 size_t nMiss, uint64_t* built, uint32_t* builtAt) {
  const size_t w = Words > 0 ? Words : words;
  for (size_t q = 0; q < nMiss; ++q) {
    const size_t from = runFrom[run[q]];
    rowAt<Words>(marks, order, n, w, from, &built[2 * q * w]);
    rowAt<Words>(marks, order, n, w, from + runSize[run[q]], &built[(2 * q + 1) * w]);
    builtAt[q] = static_cast<uint32_t>(2 * q);
  }
}

#if KW_ROWS_AVX512
// The rows of the missing samples' runs from the positions: sample i is in the row from
// `from` on when pos[i] >= from, 32 samples a comparison (lanes past n masked off, and
// the words up to the end of the row zero).
__attribute__((target("avx512f,avx512bw"))) void positionRows(const uint16_t* pos, size_t n,
                                                              size_t words, const uint32_t* runFrom,
                                                              const uint32_t* runSize,
                                                              const uint32_t* run, size_t nMiss,
                                                              uint64_t* built, uint32_t* builtAt) {
  const size_t pieces = 2 * words;  // of 32 bits
  for (size_t q = 0; q < nMiss; ++q) {
    const uint32_t from = runFrom[run[q]];
    const __m512i low = _mm512_set1_epi16(static_cast<short>(from));
    const __m512i high = _mm512_set1_epi16(static_cast<short>(from + runSize[run[q]]));
    uint32_t* atOrAbove = reinterpret_cast<uint32_t*>(&built[2 * q * words]);
    uint32_t* above = reinterpret_cast<uint32_t*>(&built[(2 * q + 1) * words]);
    for (size_t c = 0; c < pieces; ++c) {
      const size_t at = 32 * c;
      const __mmask32 lanes = at >= n        ? 0
                              : n - at >= 32 ? ~__mmask32{0}
                                             : (__mmask32{1} << (n - at)) - 1;
      const __m512i x = _mm512_maskz_loadu_epi16(lanes, pos + at);
      atOrAbove[c] = _mm512_mask_cmpge_epu16_mask(lanes, x, low);
      above[c] = _mm512_mask_cmpge_epu16_mask(lanes, x, high);
    }
    builtAt[q] = static_cast<uint32_t>(2 * q);
  }
}
#endif

}  // namespace

const uint64_t* KwRankBlock::buildRows(size_t v, const uint32_t* run, size_t nMiss,
                                       const uint32_t** at) const {
  const size_t words = words_;
  uint64_t* built = built_.data();
  uint32_t* builtAt = builtAt_.data();
#if KW_ROWS_AVX512
  if (posRows_) {
    positionRows(&pos_[v * n_], n_, words, runFrom_.data(), runSize_.data(), run, nMiss, built,
                 builtAt);
    *at = builtAt;
    return built;
  }
#endif
  const uint64_t* marks = &marks_[v * markCount_ * words];
  const uint32_t* order = &order_[v * n_];
  switch (words) {
    case 1:
      buildRowsOf<1>(marks, order, n_, words, runFrom_.data(), runSize_.data(), run, nMiss, built,
                     builtAt);
      break;
    case 2:
      buildRowsOf<2>(marks, order, n_, words, runFrom_.data(), runSize_.data(), run, nMiss, built,
                     builtAt);
      break;
    case 3:
      buildRowsOf<3>(marks, order, n_, words, runFrom_.data(), runSize_.data(), run, nMiss, built,
                     builtAt);
      break;
    case 4:
      buildRowsOf<4>(marks, order, n_, words, runFrom_.data(), runSize_.data(), run, nMiss, built,
                     builtAt);
      break;
    default:
      buildRowsOf<0>(marks, order, n_, words, runFrom_.data(), runSize_.data(), run, nMiss, built,
                     builtAt);
      break;
  }
  *at = builtAt;
  return built;
}

void KwRankBlock::assignOrders(const uint32_t* const* orders, const uint32_t* runTo, size_t count,
                               size_t n) {
  reset(count, n);
  if (n == 0 || n > kMaxSamples || count == 0) return;
  shareRuns(runTo);
  for (size_t v = 0; v < count; ++v) fillSorted(v, orders[v]);
}

void KwRankBlock::assignShuffles(uint32_t* order, const uint32_t* runTo, size_t count, size_t n,
                                 Xoshiro256ss& rng) {
  reset(count, n);
  const bool fill = n > 0 && n <= kMaxSamples;
  if (fill && count > 0) shareRuns(runTo);
  for (size_t v = 0; v < count; ++v) {
    if (!(fill && posRows_)) {
      fisherYates(order, n, rng);
      if (fill) fillSorted(v, order);
      else std::copy_n(order, n, order_.data() + v * n);
      continue;
    }
    // fisherYates, each position written out once the shuffle has settled it (position
    // i - 1 after the draw of i, position 0 at the end).
    usable_[v] = 1;
    tieSum_[v] = tieSum_[0];
    uint32_t* runOf = &runOf_[v * n];
    float* twice = &twiceF_[v * n];
    uint16_t* pos = &pos_[v * n];
    const uint32_t* runAt = runAt_.data();
    const float* twiceAt = twiceAtF_.data();
    for (size_t i = n; i > 1; --i) {
      const size_t j = static_cast<size_t>(rng.below(i));
      const uint32_t s = order[j];
      order[j] = order[i - 1];
      order[i - 1] = s;
      runOf[s] = runAt[i - 1];
      twice[s] = twiceAt[i - 1];
      pos[s] = static_cast<uint16_t>(i - 1);
    }
    const uint32_t s = order[0];
    runOf[s] = runAt[0];
    twice[s] = twiceAt[0];
    pos[s] = 0;
  }
}

const uint32_t* KwRankBlock::order(size_t v) const {
  if (!posRows_) return order_.data() + v * n_;
  // The shuffles keep positions alone.
  orderOfPos_.resize(n_);
  for (size_t i = 0; i < n_; ++i) orderOfPos_[pos_[v * n_ + i]] = static_cast<uint32_t>(i);
  return orderOfPos_.data();
}

void KwMarkerBlock::assign(const short* const* codes, size_t count, size_t n) {
  version_ = nextVersion();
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

}  // namespace tavix

namespace tavix {

namespace {

// The even bits of x (samples of a packed word whose pair matched) gathered into the low 32.
inline uint64_t evenBits(uint64_t x) {
  x &= 0x5555555555555555ULL;
  x = (x | (x >> 1)) & 0x3333333333333333ULL;
  x = (x | (x >> 2)) & 0x0f0f0f0f0f0f0f0fULL;
  x = (x | (x >> 4)) & 0x00ff00ff00ff00ffULL;
  x = (x | (x >> 8)) & 0x0000ffff0000ffffULL;
  return (x | (x >> 16)) & 0x00000000ffffffffULL;
}

}  // namespace

void KwMarkerBlock::assignPacked(const PackedCodes* const* codes, size_t count, size_t n) {
  // Markers of whole codes (more than three besides 0), or of a class table this path does
  // not expect, take the code-by-code path.
  bool plain = n == 0 || n > kMaxSamples;
  for (size_t m = 0; m < count && !plain; ++m) {
    plain = codes[m]->wide() || codes[m]->size() != n;
    for (int v = 1; v <= codes[m]->classes() && !plain; ++v)
      plain = codes[m]->table()[v] == 0 ||
              (v > 1 && codes[m]->table()[v] <= codes[m]->table()[v - 1]);
  }
  if (plain) {
    std::vector<std::vector<short>> all(count);
    std::vector<const short*> rows(count);
    for (size_t m = 0; m < count; ++m) {
      all[m] = codes[m]->unpack();
      rows[m] = all[m].data();
    }
    assign(rows.data(), count, n);
    return;
  }
  version_ = nextVersion();
  count_ = count;
  n_ = n;
  words_ = wordsFor(n);
  const size_t words = words_, bytes = (n + 3) / 4;
  info_.resize(count);
  missing_.clear();
  rows_ = 0;
  // Per marker and value 0..3: the samples of that value, one bit each (scratch: a block
  // keeps only its class rows).
  std::vector<uint64_t> valueBits(count * 4 * words, 0);
  for (size_t m = 0; m < count; ++m) {
    const PackedCodes& c = *codes[m];
    uint64_t* value = &valueBits[m * 4 * words];
    const uint8_t* packed = c.bytes();
    // 32 samples a packed word: the pairs of each value, their even bits gathered.
    for (size_t at = 0; at < bytes; at += 8) {
      uint64_t x = 0;
      std::memcpy(&x, packed + at, std::min<size_t>(8, bytes - at));
      const size_t first = at * 4;  // its first sample
      const uint64_t valid = n - first >= 32 ? ~uint64_t{0}
                                             : (uint64_t{1} << (2 * (n - first))) - 1;
      const uint64_t low = x & 0x5555555555555555ULL, high = (x >> 1) & 0x5555555555555555ULL;
      const uint64_t pairs = valid & 0x5555555555555555ULL;
      const uint64_t of[4] = {pairs & ~low & ~high, low & ~high, high & ~low, low & high};
      for (int v = 0; v < 4; ++v)
        value[static_cast<size_t>(v) * words + first / 64] |= evenBits(of[v]) << (first % 64);
    }
    Info& f = info_[m];
    f = Info{};
    f.missFrom = static_cast<uint32_t>(missing_.size());
    uint32_t perValue[4] = {};
    for (int v = 0; v < 4; ++v)
      for (size_t w = 0; w < words; ++w)
        perValue[v] += static_cast<uint32_t>(__builtin_popcountll(value[v * words + w]));
    const short* table = c.table();
    bool usable = true;
    for (int v = 1; v < 4; ++v)
      if (perValue[v] > 0 && (table[v] < 0 || table[v] > kKwMaxCode)) usable = false;
    f.usable = usable;
    if (!usable) {
      f.missEnd = f.missFrom;
      continue;
    }
    for (size_t w = 0; w < words; ++w)
      for (uint64_t b = value[w]; b != 0; b &= b - 1)
        missing_.push_back(static_cast<uint32_t>(64 * w + static_cast<size_t>(__builtin_ctzll(b))));
    // Values 1..3 hold ascending codes above 0, so classes follow in value order.
    for (int v = 1; v < 4; ++v) {
      if (perValue[v] == 0) continue;
      f.code[f.classes] = table[v];
      f.count[f.classes] = perValue[v];
      f.participants += perValue[v];
      ++f.classes;
    }
    f.missEnd = static_cast<uint32_t>(missing_.size());
    f.row = static_cast<uint32_t>(rows_);
    if (f.classes >= 2) rows_ += static_cast<size_t>(f.classes - 1);
  }
  classBits_.assign(rows_ * words, 0);
  for (size_t m = 0; m < count; ++m) {
    const Info& f = info_[m];
    if (!f.usable || f.classes < 2) continue;
    const uint64_t* value = &valueBits[m * 4 * words];
    int row = 0;
    for (int v = 1; v < 4 && row + 1 < f.classes; ++v) {
      if (f.count[row] == 0 || codes[m]->table()[v] != f.code[row]) continue;
      std::copy(value + v * words, value + (v + 1) * words,
                &classBits_[(static_cast<size_t>(f.row) + static_cast<size_t>(row)) * words]);
      ++row;
    }
  }
}

bool KwMarkerBlock::samePrepared(const KwMarkerBlock& o) const {
  if (count_ != o.count_ || n_ != o.n_ || words_ != o.words_ || rows_ != o.rows_ ||
      missing_ != o.missing_ || classBits_ != o.classBits_)
    return false;
  for (size_t m = 0; m < count_; ++m) {
    const Info &a = info_[m], &b = o.info_[m];
    if (a.usable != b.usable) return false;
    if (!a.usable) continue;
    if (a.classes != b.classes || a.participants != b.participants || a.row != b.row ||
        a.missFrom != b.missFrom || a.missEnd != b.missEnd)
      return false;
    for (int c = 0; c < a.classes; ++c)
      if (a.code[c] != b.code[c] || a.count[c] != b.count[c]) return false;
  }
  return true;
}

}  // namespace tavix
