/*
 * Builds the three sample masks of LDBits from a marker's codes, in either their wide or packed
 * form, and estimates the LD of two markers by filling the 3×3 genotype table with AND-popcounts
 * before handing it to estimateFromTable.
 */
#include "ld/ldbits.h"

#include <bit>

#include "model/marker.h"
#include "stats/ldestimate.h"

namespace tavix {

LDBits::LDBits(const Marker& m)
    : size_(m.codes().size()),
      words_((size_ + 63) / 64),
      majorProb_(m.returnMajorProb()),
      biAllelic_(m.returnBiAllelic()),
      masks_(3 * words_, 0) {
  const PackedCodes& g = m.codes();
  const short major = m.returnMajor();
  if (g.wide()) {
    const short* codes = g.wideCodes();
    for (size_t k = 0; k < size_; ++k) {
      const int c = countMajor(major, codes[k]);
      // countMajor gives 2, 1 or 0 copies, stored in mask rows 0, 1 and 2; a negative count sets
      // no bit, so that sample counts in no cell of the table.
      if (c >= 0) masks_[(2 - c) * words_ + k / 64] |= uint64_t{1} << (k % 64);
    }
    return;
  }
  // Copies of the major allele per class, then one lookup a sample.
  int copies[4];
  for (int k = 0; k < 4; ++k) copies[k] = countMajor(major, g.table()[k]);
  const uint8_t* bytes = g.bytes();
  for (size_t k = 0; k < size_; ++k) {
    // Four 2-bit class indices per byte, lowest bits first: sample 5 reads byte 1, bits 2 and 3.
    const int c = copies[(bytes[k >> 2] >> ((k & 3) * 2)) & 3];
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
  // Markers that are not biallelic, or that differ in sample count, give 0 without building a
  // table.
  if (!a.biAllelic() || !b.biAllelic() || a.size() != b.size()) return 0;
  unsigned counts[9];
  const size_t w = a.words();
  for (int i = 0; i < 3; ++i) {
    const uint64_t* ma = a.mask(2 - i);
    // counts[i * 3 + j] pairs a with 2 - i copies and b with 2 - j copies, so counts[0] holds the
    // samples with two major copies in both.
    for (int j = 0; j < 3; ++j) counts[i * 3 + j] = commonSamples(ma, b.mask(2 - j), w);
  }
  return estimateFromTable(a.majorProb(), b.majorProb(), counts, measure);
}

}  // namespace tavix
