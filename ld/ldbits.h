// Fast path of computeLD for the locus builder: a marker's genotypes as three bit masks
// over samples (2, 1 and 0 copies of its major allele), so the genotype-pair table of
// two markers is nine AND-popcounts instead of a pass over sample codes. The estimate
// after the table is shared with computeLD, so results are identical.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavix {

class Marker;

class LDBits {
 public:
  explicit LDBits(const Marker& m);

  size_t size() const { return size_; }
  double majorProb() const { return majorProb_; }
  bool biAllelic() const { return biAllelic_; }
  // Mask of the samples carrying `copies` (2, 1 or 0) of the major allele.
  const uint64_t* mask(int copies) const { return masks_.data() + (2 - copies) * words_; }
  size_t words() const { return words_; }

 private:
  size_t size_;
  size_t words_;
  double majorProb_;
  bool biAllelic_;
  std::vector<uint64_t> masks_;
};

// computeLD(first, second, measure) on the bit form of both markers.
double computeLDBits(const LDBits& a, const LDBits& b, char measure);

}  // namespace tavix
