// Exact Kruskal-Wallis statistics of many markers against many rank vectors at once.
// For a marker without missing calls a class's rank sum is its indicator times the
// twice-ranks of the vector, so a block of markers against a block of vectors is one
// matrix product of integers (single precision while every sum stays below 2^24, double
// beyond). Missing calls lower the twice-rank of a participant by 2 for each missing
// sample ranked below it and by 1 for each tied with it: counted with two ANDs and
// popcounts per missing sample and word of the vector's "ranked above" bitsets. Every
// sum is an exact integer, and S, T and H are then formed exactly as kwTestRanked forms
// them, so statistics and p-values are bit-identical to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "stats/kwblock.h"
#include "stats/kwbound.h"
#include "stats/kwcoarse.h"
#include "stats/kwfun.h"
#include "stats/kwproduct.h"
#include "stats/kwreach.h"
#include "stats/kwscreen.h"

namespace tavix {

// How the class sums are multiplied: by default the integer product where the processor
// has its vector instructions (else BLAS), and under skipBelow the coarse screen first
// (kwcoarse.h); BLAS always; the integer product always (its vector kernel where the
// processor has it); or the plain loops of the integer product or of the screen. Every
// way gives the same statistics.
enum class KwProductPath { kAuto, kBlas, kPlainInteger, kInteger, kPlainCoarse };

// The product and the statistics, with scratch space reused across calls.
class KwMatrix {
 public:
  // H[v * markers.size() + m] for every pair whose marker and vector are usable; NaN where
  // the test fails (fewer than two classes, or every participant tied). Other entries are
  // left untouched. Both blocks must have the same sample count.
  // skipBelow (optional, kKwMaxCode entries indexed by degrees of freedom): a pair whose
  // statistic is certainly below skipBelow[df] may get -infinity instead of its value;
  // bounding it first spares most pairs the missing-call correction.
  void statistics(const KwMarkerBlock& markers, const KwRankBlock& genes, double* H,
                  const double* skipBelow = nullptr);

  // Bounds pairs one at a time, without vector instructions (for tests and benchmarks).
  void usePlainBound(bool plain) { plainBound_ = plain; }
  // The way of the product (for tests and benchmarks).
  void useProduct(KwProductPath path) { productPath_ = path; }

  // As statistics, for callers that want of each vector only the largest statistic per
  // degrees of freedom once it reaches `from` (above zero): a pair certainly below an
  // exact statistic of the same vector and degrees of freedom that is at or above `from`
  // may get -infinity instead of its value. The others are exact, so every such largest
  // statistic is kept; a failed test is never skipped.
  void largestStatistics(const KwMarkerBlock& markers, const KwRankBlock& genes, double* H,
                         double from);

 private:
  // The statistics of vector v against every marker, into out[0 .. markers.size());
  // vector next is computed after it.
  void vectorStatistics(const KwMarkerBlock& markers, const KwRankBlock& genes, size_t v,
                        double* out, size_t next);

  // The bounds of largestStatistics, and which markers are computed for every vector.
  void prepareLargest(const KwMarkerBlock& markers);
  // Vector v of largestStatistics: per degrees of freedom the marker of the largest
  // estimate sets the line; the others are bounded against it and computed only when they
  // may reach it.
  void vectorLargest(const KwMarkerBlock& markers, const KwRankBlock& genes, size_t v, double* out);

  // The reach and estimate of every bounded marker of Classes classes against the sums of
  // one vector; per degrees of freedom, the highest estimate so far and its marker.
  template <int Classes, class Real>
  void reachGroup(const Real* product, int64_t vectorTies, size_t* best, double* bestEstimate);
  // The product's sums of marker m against vector v (all classes but the last).
  void uncorrectedSums(const KwMarkerBlock& markers, size_t v, size_t m, int64_t* twice) const;
  // Marker m against vector v from its uncorrected sums twice[]: the missing-call
  // correction and H (NaN when the test fails); twice[] is corrected in place.
  double correctedStatistic(const KwMarkerBlock& markers, const KwRankBlock& genes, size_t v,
                            size_t m, int64_t* twice);
  // Marker m against vector v for vectorLargest.
  double largestExact(const KwMarkerBlock& markers, const KwRankBlock& genes, size_t v, size_t m,
                      double line);

  // The class indicators of the markers, expanded from their bitsets for the product, so
  // that prepared markers take only bits.
  template <class Real>
  void expandIndicators(const KwMarkerBlock& markers, std::vector<Real>& out);

  // The product of markers and genes into productF_ (productD_ beyond
  // kKwFloatExactSamples), the marker block's indicators expanded unless they are; with
  // coarse, the box tops of the screen into productF_.
  void product(const KwMarkerBlock& markers, const KwRankBlock& genes, bool coarse);

  std::vector<float> indicatorF_, productF_;
  std::vector<double> indicatorD_, productD_;
  KwIntegerProduct integer_;
  KwCoarseProduct coarse_;
  bool coarseOn_ = false;         // this call screens: productF_ holds box tops
  size_t screenSpared_ = 0;       // this call: batched pairs the screen kept, ruled out after
  uint64_t declinedVersion_ = 0;  // the marker block whose next genes skip the screen
  KwProductPath productPath_ = KwProductPath::kAuto;
  // The marker block whose indicators are expanded, and for which path: a gene's
  // permutations reuse them.
  enum class Expanded { kNone, kFloat, kDouble, kInteger, kCoarse };
  uint64_t expandedVersion_ = 0;
  Expanded expanded_ = Expanded::kNone;
  std::vector<uint32_t> removed_;  // per run: missing samples taken out so far
  std::vector<uint32_t> missRun_;  // per missing sample of a marker: its run
  std::vector<KwScale> scale_;     // per marker
  std::vector<KwBound> bound_;     // per marker, under skipBelow
  KwBoundBatch batch_;             // markers of three classes, bounded four at a time
  KwFloatScreen screen_;           // the same over the boxes of the coarse product
  // Ranges [first, second) of markers bounded in the batch.
  std::vector<std::pair<uint32_t, uint32_t>> batchedRuns_;
  std::vector<uint8_t> batched_;            // per marker: bounded in the batch
  std::vector<uint32_t> unbatched_, work_;  // markers outside the batch; markers to compute
  bool skipping_ = false, plainBound_ = false, preparedCoarse_ = false;
  // The block and lines the bounds and marker lists above were prepared for.
  uint64_t preparedVersion_ = 0;
  double preparedLines_[kKwMaxCode] = {};
  // largestStatistics: its `from`, the markers never bounded, and the others with their
  // first product rows.
  bool largest_ = false;
  double largestFrom_ = 0;
  std::vector<uint32_t> unbounded_, bounded_, boundRow_;
  std::vector<KwBound> boundOf_;           // per bounded marker, in that order
  size_t groupFrom_[kKwMaxCode + 2] = {};  // first bounded marker of each class count
  KwReachBatch largestBatch_;              // those of three classes
  std::vector<double> reach_, tieLow_;     // per bounded marker, for the vector at hand
  std::vector<double> estimate_;           // the same
  std::vector<uint32_t> left_;             // bounded markers left
  std::vector<std::pair<uint32_t, uint32_t>> boundedRuns_;  // ranges of bounded markers
};

}  // namespace tavix
