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
#include "stats/kwmissing.h"

namespace tavix {

using kwmissing::missingBox;

namespace {

// The share of a block's batched pairs the screen may keep for the exact bound to rule out
// before the block takes the 16-bit product: measured break-even between the simulated
// study (3.2 %, the screen 15 % faster) and markers of 0.5 % missing calls (5.7 %, slower).
constexpr double kScreenDecline = 0.045;

// We run one product per thread ourselves; OpenBLAS must not start threads of its own.
void singleThreadedBlas() {
  static std::once_flag once;
  std::call_once(once, [] { openblas_set_num_threads(1); });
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
    for (size_t i = 8 * bytes; i < n; ++i)
      to[i] = static_cast<Real>((bits[i / 64] >> (i % 64)) & 1);
  }
}

void KwMatrix::product(const KwMarkerBlock& markers, const KwRankBlock& genes, bool coarse) {
  const size_t G = genes.size(), n = genes.samples(), rows = markers.rows_;
  const bool useFloat = n <= kKwFloatExactSamples;
  const bool integer = n <= kKwIntegerSamples &&
                       (productPath_ == KwProductPath::kPlainInteger ||
                        productPath_ == KwProductPath::kInteger ||
                        (productPath_ == KwProductPath::kAuto && KwIntegerProduct::vectorised()));
  const Expanded kind = coarse     ? Expanded::kCoarse
                        : integer  ? Expanded::kInteger
                        : useFloat ? Expanded::kFloat
                                   : Expanded::kDouble;
  const bool expanded = markers.version_ == expandedVersion_ && expanded_ == kind;
  expandedVersion_ = 0;  // until the expansion below is complete
  if (useFloat) productF_.resize(rows * G);
  else productD_.resize(rows * G);
  if (coarse) {
    if (!expanded) coarse_.setRows(markers.classBits_.data(), rows, markers.words_, n);
    coarse_.setVectors(genes.version_, genes.twiceF_.data(), genes.usable_.data(), G, n);
    coarse_.multiply(productF_.data(), productPath_ == KwProductPath::kPlainCoarse);
  } else if (integer) {
    if (!expanded) integer_.setRows(markers.classBits_.data(), rows, markers.words_, n);
    const bool plain = productPath_ == KwProductPath::kPlainInteger;
    if (useFloat) {
      integer_.setVectors(genes.twiceF_.data(), genes.usable_.data(), G, n);
      integer_.multiply(productF_.data(), plain);
    } else {
      integer_.setVectors(genes.twiceD_.data(), genes.usable_.data(), G, n);
      integer_.multiply(productD_.data(), plain);
    }
  } else {
    // Vector-major product (G x rows): one vector's sums, bitsets and results are then
    // visited together while it is in the cache.
    singleThreadedBlas();
    const int r = static_cast<int>(rows), g = static_cast<int>(G), k = static_cast<int>(n);
    if (useFloat) {
      if (!expanded) expandIndicators(markers, indicatorF_);
      const BlasCall blas;
      cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, g, r, k, 1.0f, genes.twiceF_.data(), k,
                  indicatorF_.data(), k, 0.0f, productF_.data(), r);
    } else {
      if (!expanded) expandIndicators(markers, indicatorD_);
      const BlasCall blas;
      cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasTrans, g, r, k, 1.0, genes.twiceD_.data(), k,
                  indicatorD_.data(), k, 0.0, productD_.data(), r);
    }
  }
  expandedVersion_ = markers.version_;
  expanded_ = kind;
}

void KwMatrix::statistics(const KwMarkerBlock& markers, const KwRankBlock& genes, double* H,
                          const double* skipBelow) {
  const size_t M = markers.size(), G = genes.size(), n = genes.samples();
  const size_t rows = markers.rows_;
  if (M == 0 || G == 0) return;
  const bool useFloat = n <= kKwFloatExactSamples;
  // The screen pays where most pairs are bounded away: under a line, with the vector
  // kernel (or its plain loops, asked for), unless it kept too many pairs of this block.
  const bool screenAuto = productPath_ == KwProductPath::kAuto && KwIntegerProduct::vectorised() &&
                          markers.version_ != declinedVersion_;
  coarseOn_ = skipBelow != nullptr && !largest_ && n > 0 && n <= kKwCoarseSamples &&
              (productPath_ == KwProductPath::kPlainCoarse || screenAuto);
  screenSpared_ = 0;
  if (rows > 0 && n > 0) product(markers, genes, coarseOn_);
  removed_.assign(n, 0);
  missRun_.resize(n);
  // The bounds and marker lists depend on the block and the lines alone: the next genes
  // against the same block keep them. The largest-statistic scan rewrites some of them.
  const bool prepared = !largest_ && markers.version_ == preparedVersion_ &&
                        (skipBelow != nullptr) == skipping_ && coarseOn_ == preparedCoarse_ &&
                        (skipBelow == nullptr ||
                         std::equal(skipBelow, skipBelow + kKwMaxCode, preparedLines_));
  if (!prepared) {
    scale_.resize(M);
    for (size_t m = 0; m < M; ++m) scale_[m] = kwScale(markers.info_[m].participants);
    skipping_ = skipBelow != nullptr;
    batched_.assign(M, 0);
    batch_.clear();
    screen_.clear();
    const int64_t coarseLow = (int64_t{1} << KwCoarseProduct::shiftFor(n)) - 1;
    if (skipping_) {
      bound_.resize(M);
      for (size_t m = 0; m < M; ++m) {
        const KwMarkerBlock::Info& f = markers.info_[m];
        bound_[m] = f.usable && f.classes >= 2 ? KwBound(f.classes, f.count, f.missEnd - f.missFrom,
                                                         scale_[m], skipBelow[f.classes - 1])
                                               : KwBound();
        if (bound_[m].on && f.classes == 3 && useFloat) {
          batch_.add(static_cast<uint32_t>(m), f.row, bound_[m]);
          if (coarseOn_) {
            // The box of the screen holds the exact one: tops above by at most what the
            // dropped bits may add.
            double wide[2];
            for (int c = 0; c < 2; ++c)
              wide[c] = bound_[m].width[c] + static_cast<double>(coarseLow * f.count[c]);
            screen_.add(static_cast<uint32_t>(m), f.row, f.count, f.participants, wide,
                        bound_[m].threshold);
          }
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
    preparedVersion_ = largest_ ? 0 : markers.version_;
    preparedCoarse_ = coarseOn_;
    if (skipping_) std::copy(skipBelow, skipBelow + kKwMaxCode, preparedLines_);
  }
  if (largest_) prepareLargest(markers);
  size_t vectors = 0;
  for (size_t v = 0; v < G; ++v) {
    if (!genes.usable(v)) continue;
    ++vectors;
    if (largest_) vectorLargest(markers, genes, v, H + v * M);
    else vectorStatistics(markers, genes, v, H + v * M, v + 1 < G ? v + 1 : v);
  }
  // Each pair the screen keeps that the exact bound then rules out costs about what the
  // screen saves on 20 pairs of the product: where the markers have few missing calls the
  // box of the screen is much wider than theirs, and the next genes take the 16-bit product.
  if (coarseOn_ && productPath_ == KwProductPath::kAuto &&
      static_cast<double>(screenSpared_) >
          kScreenDecline * static_cast<double>(batch_.size() * vectors))
    declinedVersion_ = markers.version_;
}

KW_POPCNT_CLONES void KwMatrix::vectorStatistics(const KwMarkerBlock& markers,
                                                 const KwRankBlock& genes, size_t v, double* out,
                                                 size_t next) {
  const size_t n = genes.samples();
  const size_t rows = markers.rows_, words = genes.words_;
  const bool useFloat = n <= kKwFloatExactSamples;
  const double failed = std::numeric_limits<double>::quiet_NaN();
  // The corrections visit the runs of the vector at random, and its sums have left the
  // cache: the next vector's bitsets, runs and sums are fetched a few lines per marker
  // while this one is computed.
  LineFetcher ahead(next != v);  // the last vector has nothing after it
  if (!genes.ordered_)
    ahead.add(&genes.rows_[next * (n + 1) * words], (n + 1) * words * sizeof(uint64_t));
  ahead.add(&genes.runOf_[next * n], n * sizeof(uint32_t));
  ahead.add(genes.runSizes(next), n * sizeof(uint32_t));
  ahead.add(genes.runsAbove(next), n * sizeof(uint32_t));
  if (rows > 0 && useFloat) ahead.add(productF_.data() + next * rows, rows * sizeof(float));
  if (rows > 0 && !useFloat) ahead.add(productD_.data() + next * rows, rows * sizeof(double));
  {
    const uint32_t* runOf = &genes.runOf_[v * n];
    const uint32_t* runSize = genes.runSizes(v);
    const uint32_t* runAbove = genes.runsAbove(v);
    const int64_t vectorTies = genes.tieSum_[v];
    // The markers bounded in the batch and certainly below are done; the others follow.
    size_t todo = 0;
    if (batch_.size() > 0) {
      // Every batched marker is given -infinity; the few not certainly below are computed
      // and overwrite it.
      for (const auto& [from, to] : batchedRuns_)
        std::fill(out + from, out + to, -std::numeric_limits<double>::infinity());
      const float* sums = productF_.data() + v * rows;
      todo = coarseOn_ ? screen_.notBelow(sums, vectorTies, plainBound_, work_.data())
                       : batch_.notBelow(sums, vectorTies, plainBound_, work_.data());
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
        // A batched marker the screen kept is bounded again over its exact sums.
        bool below = (!batched_[m] || coarseOn_) && kwCertainlyBelow(b, top, b.width, vectorTies);
        screenSpared_ += below && batched_[m] && coarseOn_;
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

}  // namespace tavix
