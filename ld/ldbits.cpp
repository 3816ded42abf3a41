#include "ld/ldbits.h"

#include <bit>

#include "model/marker.h"
#include "stats/ldestimate.h"

namespace tavix {

LDBits::LDBits(const Marker& m)
    : size_(m.returnGenotypes().size()),
      words_((size_ + 63) / 64),
      majorProb_(m.returnMajorProb()),
      biAllelic_(m.returnBiAllelic()),
      masks_(3 * words_, 0) {
  const std::vector<short>& g = m.returnGenotypes();
  const short major = m.returnMajor();
  for (size_t k = 0; k < size_; ++k) {
    const int c = countMajor(major, g[k]);
    if (c >= 0) masks_[(2 - c) * words_ + k / 64] |= uint64_t{1} << (k % 64);
  }
}

namespace {

// Samples in both masks; cloned for processors with a popcount instruction.
__attribute__((target_clones("popcnt", "default"))) unsigned commonSamples(const uint64_t* a,
                                                                           const uint64_t* b,
                                                                           size_t words) {
  unsigned n = 0;
  for (size_t k = 0; k < words; ++k) n += static_cast<unsigned>(std::popcount(a[k] & b[k]));
  return n;
}

}  // namespace

double computeLDBits(const LDBits& a, const LDBits& b, char measure) {
  if (!a.biAllelic() || !b.biAllelic() || a.size() != b.size()) return 0;
  unsigned counts[9];
  const size_t w = a.words();
  for (int i = 0; i < 3; ++i) {
    const uint64_t* ma = a.mask(2 - i);
    for (int j = 0; j < 3; ++j) counts[i * 3 + j] = commonSamples(ma, b.mask(2 - j), w);
  }
  return estimateFromTable(a.majorProb(), b.majorProb(), counts, measure);
}

}  // namespace tavix
