// The first bound of the largest-statistic scan, one array per field: how high H may reach
// for markers of three classes against one vector (eight at a time where the processor has
// AVX-512, four with AVX2), and which markers of a group a line leaves, without a branch
// per marker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stats/kwbound.h"

namespace tavix {

// Markers of three classes whose sums are two adjacent product rows.
class KwReachBatch {
 public:
  void clear();
  // Adds an entry whose sums are product[row] and product[row + 1].
  void add(uint32_t row, const KwBound& b);
  size_t size() const { return row_.size(); }

  // Entry i's kwReachOf<3> into reach[i] and tieLow[i], and its kwCentre<3> into centre[i],
  // with the uncorrected sums of product; the first entry of the highest centre into at and
  // highest when above highest. Vector instructions where the processor has them unless
  // plain (the same values).
  void reaches(const float* product, int64_t vectorTies, bool plain, double* reach, double* tieLow,
               double* centre, size_t& at, double& highest) const;

 private:
  // Entries from `from` on.
  void reachesPlain(const float* product, int64_t vectorTies, double* reach, double* tieLow,
                    double* centre, size_t from = 0) const;
  void reachesAvx2(const float* product, int64_t vectorTies, double* reach, double* tieLow,
                   double* centre) const;
  // Returns the highest centre (-infinity when none).
  double reachesAvx512(const float* product, int64_t vectorTies, double* reach, double* tieLow,
                       double* centre) const;

  std::vector<int32_t> row_;
  std::vector<KwBound> bound_;
  std::vector<double> q0_, q1_, q2_, w0_, w1_, total_, twelve_, offset_, inverseCube_;
};

// The entries i of [0, count) whose reach is not certainly below line (kwReachBelow false)
// and that are not `skip`, as first + i into kept, ascending; returns their number. plain
// as above.
size_t kwNotBelowLine(const double* reach, const double* tieLow, size_t count, double line,
                      size_t skip, uint32_t first, bool plain, uint32_t* kept);

}  // namespace tavix
