// Fast Kruskal-Wallis for many tests of one gene: the expression values are ranked
// once (sorted), then each marker is tested in time linear in the samples. Results,
// error text included, are bit-identical to kruskalwallis().
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/packedcodes.h"
#include "stats/kwfun.h"

namespace tavix {

// One gene's expression values in ascending order, reusable across genes.
struct KwRankedGene {
  std::vector<double> values;     // as given, for the reference fallback
  std::vector<uint32_t> order;    // sample indices by ascending value
  std::vector<uint32_t> runFrom;  // per sorted position: first position of its run of equal values
  std::vector<uint32_t> runTo;    // per sorted position: one past the last position of its run
  std::vector<uint32_t> ties;     // (from, to) of every run longer than one, ascending
  bool plainOnly = false;         // values sorting cannot order (NaN): use the reference
};

// The codes kwStatRanked groups itself, kKwCodeLow to kKwCodeLow + kKwCodeSlots - 1; a
// marker with any other code goes to the reference.
constexpr int kKwCodeLow = -8;
constexpr int kKwCodeSlots = 32;

// Ranks values into g, reusing g's buffers.
void kwRankGene(const std::vector<double>& values, KwRankedGene& g);

// The statistic of kwTestRanked, without printing.
KwStat kwStatRanked(const KwRankedGene& g, const short* codes, size_t n);
inline KwStat kwStatRanked(const KwRankedGene& g, const std::vector<short>& codes) {
  return kwStatRanked(g, codes.data(), codes.size());
}
// The same reading each sample's class straight from the packed bytes; bit-identical.
KwStat kwStatRanked(const KwRankedGene& g, const PackedCodes& codes);

// kruskalwallis(g.values, codes) without the quadratic ranking. With report false a
// failed test returns -1 silently (the caller prints kwPrintFailure() itself).
double kwTestRanked(const KwRankedGene& g, const short* codes, size_t n, bool report = true);
inline double kwTestRanked(const KwRankedGene& g, const std::vector<short>& codes,
                           bool report = true) {
  return kwTestRanked(g, codes.data(), codes.size(), report);
}
double kwTestRanked(const KwRankedGene& g, const PackedCodes& codes, bool report = true);

}  // namespace tavix
