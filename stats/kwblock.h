// Rank vectors and genotype markers prepared for KwMatrix's product (kwmatrix.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/packedcodes.h"
#include "stats/kwbound.h"
#include "stats/permrng.h"

namespace tavix {

// Largest sample count whose rank sums, at most n(n + 1), stay exact in single precision.
constexpr size_t kKwFloatExactSamples = 4095;
// Genotype codes the matrix path takes: 0 (missing) and the codes of both codings.
constexpr int kKwMaxCode = 5;
static_assert(kKwMaxCode <= kKwBoundClasses);

// Rank vectors prepared for the product: genes, or permutations of one gene.
class KwRankBlock {
 public:
  // Ranks count vectors of n values each (values[v][i]), reusing the buffers.
  void assign(const double* const* values, size_t count, size_t n);

  // Vectors already in sorted order, such as permutations of one ranked gene: orders[v][p]
  // is the sample at sorted position p of vector v, and every vector has the runs of
  // equal values [p, runTo[p]). Nothing is sorted.
  void assignOrders(const uint32_t* const* orders, const uint32_t* runTo, size_t count, size_t n);

  // As assignOrders, the orders made here: vector v is `order` shuffled once more by
  // fisherYates with rng (order holds the last of them afterwards), so that each sample is
  // placed as the shuffle settles its position.
  void assignShuffles(uint32_t* order, const uint32_t* runTo, size_t count, size_t n,
                      Xoshiro256ss& rng);
  // The sorted order of vector v of a block of orders (valid until the next call).
  const uint32_t* order(size_t v) const;

  size_t size() const { return count_; }
  size_t samples() const { return n_; }
  // Rows of a block of orders from kept bitsets even where the processor could compare
  // positions (for tests and benchmarks; the same rows).
  void usePlainRows(bool plain) { plainRows_ = plain; }
  // False for a vector left to kwTestRanked (it holds NaN, or the samples are too many).
  bool usable(size_t v) const { return usable_[v] != 0; }

  // The "ranked above" bitsets of vector v for the runs run[0 .. nMiss): rows + at[q] *
  // words are the samples at or above run[q], and the row after it those strictly above.
  // A block of orders builds them here, so one block must not serve two threads.
  const uint64_t* aboveRows(size_t v, const uint32_t* run, size_t nMiss,
                            const uint32_t** at) const {
    if (ordered_) return buildRows(v, run, nMiss, at);
    *at = run;
    return &rows_[v * (n_ + 1) * words_];
  }

 private:
  friend class KwMatrix;
  // Sizes every buffer for count vectors of n samples, none usable yet.
  void reset(size_t count, size_t n);
  // What every permutation of one ranking shares, from its runs: run sizes and starts,
  // samples above, tie sum, and per sorted position its run and twice-rank.
  void shareRuns(const uint32_t* runTo);
  // Vector v from its sorted order, filled as assign fills a vector it has sorted, but
  // for its bitsets, of which only those of every few positions are kept, and its runs,
  // which are shared; marks it usable.
  void fillSorted(size_t v, const uint32_t* order);
  // aboveRows for a block of orders: the rows built from the nearest marks.
  const uint64_t* buildRows(size_t v, const uint32_t* run, size_t nMiss, const uint32_t** at) const;
  // Per run of vector v: its size, and the samples ranked above it (shared by the vectors
  // of a block of orders).
  const uint32_t* runSizes(size_t v) const { return &runSize_[ordered_ ? 0 : v * n_]; }
  const uint32_t* runsAbove(size_t v) const { return &runAbove_[ordered_ ? 0 : v * n_]; }

  size_t count_ = 0, n_ = 0, words_ = 0;
  uint64_t version_ = 0;        // differs after every assign, of any block
  bool ordered_ = false;        // filled by assignOrders: bitsets built as read
  std::vector<uint64_t> seen_;  // scratch of fillSorted
  // Shared by the vectors of a block of orders: per run its first sorted position; per
  // sorted position its run and twice its mid-rank.
  std::vector<uint32_t> runFrom_, runAt_, twiceAt_;
  std::vector<float> twiceAtF_;  // twiceAt_ as the product takes it
  std::vector<uint32_t> order_;  // v * n + p: the sample at sorted position p
  // (v * marks + k) * words: the samples at sorted positions k * step and above (step in
  // kwblock.cpp).
  std::vector<uint64_t> marks_;
  size_t markCount_ = 0;
  // Instead of marks where the processor compares 32 positions at once: v * n + i, the
  // sorted position of sample i; a row is then one comparison per 32 samples.
  std::vector<uint16_t> pos_;
  mutable std::vector<uint32_t> orderOfPos_;  // order() from pos_
  bool posRows_ = false, plainRows_ = false;
  mutable std::vector<uint64_t> built_;  // rows built by aboveRows
  mutable std::vector<uint32_t> builtAt_;
  std::vector<char> usable_;
  std::vector<float> twiceF_;       // v * n + i: twice the mid-rank of sample i
  std::vector<double> twiceD_;      // the same beyond kKwFloatExactSamples
  std::vector<int64_t> tieSum_;     // sum of t^3 - t over the vector's ties
  std::vector<uint32_t> runOf_;     // v * n + i: run of equal values holding sample i
  std::vector<uint32_t> runSize_;   // v * n + r (a block of orders: r): size of run r
  std::vector<uint32_t> runAbove_;  // the same: samples ranked above run r
  // (v * (n + 1) + r) * words: the samples ranked above run r - 1 (row 0: every sample),
  // so that rows r and r + 1 hold the samples at or above run r and strictly above it.
  // Empty for a block of orders.
  std::vector<uint64_t> rows_;
};

// Genotype markers prepared for the product (bits only: about n / 4 bytes a marker).
class KwMarkerBlock {
 public:
  // Prepares count code vectors of n codes each (codes[m][i]), reusing the buffers.
  void assign(const short* const* codes, size_t count, size_t n);
  // The same from packed codes (each of n codes): the classes read off 32 samples a word.
  void assignPacked(const PackedCodes* const* codes, size_t count, size_t n);
  // True when both blocks hold the same markers prepared alike (for tests).
  bool samePrepared(const KwMarkerBlock& o) const;

  size_t size() const { return count_; }
  // False for a marker left to kwTestRanked (a code outside 0..kKwMaxCode).
  bool usable(size_t m) const { return info_[m].usable; }
  // Participating classes less one: the degrees of freedom; below 1 every test fails.
  int degrees(size_t m) const { return info_[m].classes - 1; }
  // Missing calls of marker m.
  size_t missing(size_t m) const { return info_[m].missEnd - info_[m].missFrom; }

 private:
  friend class KwMatrix;
  struct Info {
    bool usable;
    int classes;                 // participating classes, ascending code
    short code[kKwMaxCode];      // their codes
    uint32_t count[kKwMaxCode];  // their sizes
    uint32_t participants;
    uint32_t row;                // first product row; classes - 1 rows
    uint32_t missFrom, missEnd;  // range in missing_
  };
  size_t count_ = 0, n_ = 0, words_ = 0, rows_ = 0;
  uint64_t version_ = 0;  // differs after every assign, of any block
  std::vector<Info> info_;
  std::vector<uint32_t> missing_;
  std::vector<uint64_t> classBits_;  // row * words: the members of each product row's class
};

}  // namespace tavix
