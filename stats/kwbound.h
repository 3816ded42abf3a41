// Upper bounds of the Kruskal-Wallis statistic H when the class rank sums are known only
// within a box: the sums of the matrix path before the missing-call correction. A pair
// whose bound is below the line it must reach needs no correction at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stats/kwfun.h"

namespace tavix {

// Classes a bound takes (the genotype codes of the matrix path).
constexpr int kKwBoundClasses = 5;

// What bounds the statistic of one marker, whatever the vector it is tested against.
struct KwBound {
  bool on = false;  // false: never certainly below
  int classes = 0;
  double threshold = 0;                     // the line H must reach
  double quarterInv[kKwBoundClasses] = {};  // 1 / (4 count): S from twice-rank sums
  double width[kKwBoundClasses] = {};       // 2 missing x count: how far missing calls lower a sum
  double total = 0;                         // N (N + 1): the twice-ranks of every participant
  double twelveOverSquare = 0;              // 12 / (N^2 + N)
  double offset = 0;                        // 3 N + 3
  double inverseCube = 0;                   // 1 / (N^3 - N)

  // A marker of `classes` participating classes of count[] members, `missing` missing
  // calls and N participants (scale); threshold zero or below (or infinite) bounds nothing,
  // since H may round to just below zero.
  KwBound(int classes, const uint32_t* count, size_t missing, const KwScale& scale,
          double threshold);
  KwBound() = default;
};

namespace kwbound_detail {

// The largest S over the corners of the box of the first Free class sums.
template <int Free>
inline __attribute__((always_inline)) double largestS(const double* top, const double* width,
                                                      const double* quarterInv, double total) {
  double S = -1;
  for (unsigned corner = 0; corner < (1u << Free); ++corner) {
    double s = 0, sum = 0;
    for (int c = 0; c < Free; ++c) {
      const double t = (corner >> c) & 1 ? top[c] - width[c] : top[c];
      s += t * t * quarterInv[c];
      sum += t;
    }
    const double last = total - sum;
    s += last * last * quarterInv[Free];
    S = s > S ? s : S;  // a max instruction rather than a branch
  }
  return S;
}

}  // namespace kwbound_detail

// How high H may reach over a box, in the terms of the test against a line: H is certainly
// below `line` when reach < line * tieLow * (1 - 1e-9) and tieLow >= 1e-3.
struct KwReach {
  double reach, tieLow;
};

// The reach of H for every twice-rank sum of class c (but the last, which is the total less
// the others) in [top[c] - width[c], top[c]] and every tie sum up to the vector's own
// (removing a sample only shrinks a tie), for a bound of Classes classes; b.on and
// b.threshold are not read.
template <int Classes>
inline __attribute__((always_inline)) KwReach kwReachOf(const KwBound& b, const double* top,
                                                        const double* width, int64_t vectorTies) {
  // The tie sum bounds the divisor of H from below.
  const double tieLow = 1 - static_cast<double>(vectorTies) * b.inverseCube;
  // S is convex in the sums, so its largest value over the box is at a corner.
  const double S = kwbound_detail::largestS<Classes - 1>(top, width, b.quarterInv, b.total);
  // H = (12 S / (N^2 + N) - 3 N - 3) / divisor, with margins far above the rounding of
  // either computation.
  const double a = S * b.twelveOverSquare;
  return {(a - b.offset) + 1e-9 * (a + b.offset), tieLow};
}

// kwReachOf for the bound's own class count.
inline __attribute__((always_inline)) KwReach kwReach(const KwBound& b, const double* top,
                                                      const double* width, int64_t vectorTies) {
  switch (b.classes) {
    case 2:
      return kwReachOf<2>(b, top, width, vectorTies);
    case 3:
      return kwReachOf<3>(b, top, width, vectorTies);
    case 4:
      return kwReachOf<4>(b, top, width, vectorTies);
    default:
      return kwReachOf<5>(b, top, width, vectorTies);
  }
}

// H at the centre of the box of kwReachOf, without the tie correction: a guess at where the
// statistic ranks among those of other markers.
template <int Classes>
inline __attribute__((always_inline)) double kwCentre(const KwBound& b, const double* top) {
  double s = 0, sum = 0;
  for (int c = 0; c + 1 < Classes; ++c) {
    const double t = top[c] - 0.5 * b.width[c];
    s += t * t * b.quarterInv[c];
    sum += t;
  }
  const double last = b.total - sum;
  s += last * last * b.quarterInv[Classes - 1];
  return s * b.twelveOverSquare - b.offset;
}

// True when a reach is certainly below line.
inline __attribute__((always_inline)) bool kwReachBelow(const KwReach& r, double line) {
  return r.tieLow >= 1e-3 && r.reach < line * r.tieLow * (1 - 1e-9);
}

// True when H is certainly below b.threshold over the box of kwReach.
inline __attribute__((always_inline)) bool kwCertainlyBelow(const KwBound& b, const double* top,
                                                            const double* width,
                                                            int64_t vectorTies) {
  return b.on && kwReachBelow(kwReach(b, top, width, vectorTies), b.threshold);
}

// Markers of three classes, bounded four at a time from the product of their two rows.
class KwBoundBatch {
 public:
  void clear();
  // Adds marker m (an index of the caller) whose sums are product[row] and product[row + 1].
  void add(uint32_t m, uint32_t row, const KwBound& b);
  size_t size() const { return marker_.size(); }
  uint32_t marker(size_t i) const { return marker_[i]; }
  uint32_t row(size_t i) const { return static_cast<uint32_t>(row_[i]); }

  // Writes to kept, in entry order, the markers of the entries that kwCertainlyBelow does
  // not rule out with their uncorrected sums from product, and returns their number; with
  // vector instructions where the processor has them unless plain (the same decisions).
  size_t notBelow(const float* product, int64_t vectorTies, bool plain, uint32_t* kept) const;

  // reach[i] = kwReachOf<3> and centre[i] = kwCentre<3> of entry i with its uncorrected
  // sums from product; with vector instructions where the processor has them unless plain
  // (the same values).
  void reaches(const float* product, int64_t vectorTies, bool plain, KwReach* reach,
               double* centre) const;

  // The per-entry arrays, for the vector loops.
  struct Fields {
    const int32_t* row;
    const double *q0, *q1, *q2, *w0, *w1, *total, *twelve, *offset, *inverseCube;
  };

 private:
  Fields fields() const {
    return {row_.data(), q0_.data(),    q1_.data(),     q2_.data(),     w0_.data(),
            w1_.data(),  total_.data(), twelve_.data(), offset_.data(), inverseCube_.data()};
  }
  size_t notBelowPlain(const float* product, int64_t vectorTies, uint32_t* kept) const;
  size_t notBelowAvx2(const float* product, int64_t vectorTies, uint32_t* kept) const;
  void reachesPlain(const float* product, int64_t vectorTies, KwReach* reach, double* centre) const;
  void reachesAvx2(const float* product, int64_t vectorTies, KwReach* reach, double* centre) const;

  std::vector<uint32_t> marker_;
  std::vector<int32_t> row_;
  std::vector<KwBound> bound_;
  // Per entry, padded to a multiple of four: the fields of the bound, one array each.
  std::vector<double> q0_, q1_, q2_, w0_, w1_, total_, twelve_, offset_, inverseCube_, threshold_;
};

}  // namespace tavix
