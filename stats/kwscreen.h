// A single-precision screen of markers of three classes: sixteen at a time, a bound of H
// over the box of each marker's class sums, with margins wide enough that every marker it
// rules out the exact bound (kwCertainlyBelow over any box inside) rules out too. The few
// it keeps are bounded again in double precision.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stats/kwbound.h"

namespace tavix {

class KwFloatScreen {
 public:
  void clear();
  // Adds marker m (an index of the caller) whose box tops are tops[row] and tops[row + 1]:
  // count[] members per class, N participants, box widths width[0..1] (integers below
  // 2^24) and the line (above zero, finite) H must reach.
  void add(uint32_t m, uint32_t row, const uint32_t* count, uint32_t N, const double* width,
           double line);
  size_t size() const { return marker_.size(); }

  // Writes to kept, in entry order, the markers the screen does not rule out against a
  // vector of tie sum vectorTies, and returns their number; with vector instructions where
  // the processor has them unless plain (each way rules out only what the exact bound
  // would).
  size_t notBelow(const float* tops, int64_t vectorTies, bool plain, uint32_t* kept) const;

 private:
  size_t notBelowPlain(const float* tops, int64_t vectorTies, uint32_t* kept) const;
  size_t notBelowAvx512(const float* tops, int64_t vectorTies, uint32_t* kept) const;

  std::vector<uint32_t> marker_;
  std::vector<int32_t> row_;
  // Per entry, padded to a multiple of sixteen: the centres count (N + 1) of the first two
  // classes, 1 / count of each, the box widths, the line's side of the test in the terms
  // of sum (centred sum)^2 / count, its absolute margin, and 1 / (N^3 - N).
  std::vector<float> c0_, c1_, i0_, i1_, i2_, w0_, w1_, line_, slack_, inverseCube_;
};

}  // namespace tavix
