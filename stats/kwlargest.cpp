// The largest-statistic scan of KwMatrix: per vector and degrees of freedom, the markers
// that may reach the largest statistic, computed exactly; the others bounded away.
#include "stats/kwmatrix.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "stats/kwbound.h"
#include "stats/kwmissing.h"

namespace tavix {

using kwmissing::missingBox;

void KwMatrix::largestStatistics(const KwMarkerBlock& markers, const KwRankBlock& genes, double* H,
                                 double from) {
  largest_ = true;
  largestFrom_ = from;
  statistics(markers, genes, H);
  largest_ = false;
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
  const uint32_t* runSize = genes.runSizes(v);
  const uint32_t* runAbove = genes.runsAbove(v);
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
  boundedRuns_.clear();
  for (size_t m = 0; m < M; ++m) {
    if (!bound_[m].on) continue;
    if (m > 0 && bound_[m - 1].on) ++boundedRuns_.back().second;
    else boundedRuns_.emplace_back(static_cast<uint32_t>(m), static_cast<uint32_t>(m + 1));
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
    largestBatch_.add(boundRow_[k], boundOf_[k]);
}

template <int Classes, class Real>
void KwMatrix::reachGroup(const Real* product, int64_t vectorTies, size_t* best,
                          double* bestEstimate) {
  constexpr int df = Classes - 1;
  // Locals, so that nothing is read back from memory between markers.
  const KwBound* bound = boundOf_.data();
  const uint32_t* row = boundRow_.data();
  double* reach = reach_.data();
  double* tieLow = tieLow_.data();
  double* estimates = estimate_.data();
  double highest = bestEstimate[df];
  size_t at = best[df];
  for (size_t k = groupFrom_[Classes], end = groupFrom_[Classes + 1]; k < end; ++k) {
    const KwBound& b = bound[k];
    const Real* sums = product + row[k];
    double top[kKwMaxCode];
    for (int c = 0; c < df; ++c) top[c] = static_cast<double>(sums[c]);
    const KwReach r = kwReachOf<Classes>(b, top, b.width, vectorTies);
    reach[k] = r.reach;
    tieLow[k] = r.tieLow;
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
  tieLow_.resize(count);
  estimate_.resize(count);
  if (useFloat) {
    const float* product = productF_.data() + v * rows;
    reachGroup<2>(product, vectorTies, best, bestEstimate);
    const size_t from = groupFrom_[3];
    size_t at = 0;
    largestBatch_.reaches(product, vectorTies, plainBound_, reach_.data() + from,
                          tieLow_.data() + from, estimate_.data() + from, at, bestEstimate[2]);
    if (bestEstimate[2] > kNone) best[2] = from + at;
    reachGroup<4>(product, vectorTies, best, bestEstimate);
    reachGroup<5>(product, vectorTies, best, bestEstimate);
  } else {
    const double* product = productD_.data() + v * rows;
    reachGroup<2>(product, vectorTies, best, bestEstimate);
    reachGroup<3>(product, vectorTies, best, bestEstimate);
    reachGroup<4>(product, vectorTies, best, bestEstimate);
    reachGroup<5>(product, vectorTies, best, bestEstimate);
  }
  // Every bounded marker below its line until computed.
  for (const auto& [from, to] : boundedRuns_) std::fill(out + from, out + to, kNone);
  // The markers never bounded, exactly. The few runs and bitsets the others read are not
  // worth fetching ahead.
  if (!unbounded_.empty()) {
    skipping_ = false;
    unbatched_ = unbounded_;
    vectorStatistics(markers, genes, v, out, v);
  }
  double line[kKwMaxCode];
  std::fill(line, line + kKwMaxCode, kNone);
  for (int df = 1; df < kKwMaxCode; ++df) {
    if (bestEstimate[df] == kNone) continue;
    const uint32_t m = bounded_[best[df]];
    const double h = largestExact(markers, genes, v, m, kNone);
    out[m] = h;
    // Only an exact statistic at or above the start of the falling tails draws a line.
    if (h >= largestFrom_ && h < std::numeric_limits<double>::infinity()) line[df] = h;
  }
  // The others below their lines are done; those left are taken from the highest
  // estimate down, each against the lines raised by those before it: bounded again, then
  // by the tighter box, and computed only when neither settles it. A few are left, and
  // fewer once a line rises: each is picked from those left rather than all sorted.
  left_.resize(count);
  size_t left = 0;
  for (int df = 1; df < kKwMaxCode; ++df) {
    const size_t from = groupFrom_[df + 1], to = groupFrom_[df + 2];
    const size_t seed = bestEstimate[df] > kNone ? best[df] - from : to - from;
    left += kwNotBelowLine(reach_.data() + from, tieLow_.data() + from, to - from, line[df], seed,
                           static_cast<uint32_t>(from), plainBound_, left_.data() + left);
  }
  const double* estimate = estimate_.data();
  while (left > 0) {
    size_t top = 0;
    for (size_t i = 1; i < left; ++i) top = estimate[left_[i]] > estimate[left_[top]] ? i : top;
    const uint32_t k = left_[top], m = bounded_[k];
    left_[top] = left_[--left];
    const int df = boundOf_[k].classes - 1;
    const double h = largestExact(markers, genes, v, m, line[df]);
    out[m] = h;
    if (!(h > line[df] && h >= largestFrom_ && h < std::numeric_limits<double>::infinity()))
      continue;
    line[df] = h;
    // The line rose: those now below it are done.
    size_t kept = 0;
    for (size_t i = 0; i < left; ++i) {
      const uint32_t j = left_[i];
      left_[kept] = j;
      kept += !kwReachBelow(KwReach{reach_[j], tieLow_[j]}, line[boundOf_[j].classes - 1]);
    }
    left = kept;
  }
}

}  // namespace tavix
