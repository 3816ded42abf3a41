// Kruskal-Wallis of one gene against many packed markers, visiting the samples in their
// own order: each sample's twice mid-rank among all samples is summed per class straight
// from the packed bytes, and the missing calls are taken out afterwards by exact integer
// corrections. Every sum is an exact integer, so the statistic is bit-identical to
// kwStatRanked; markers the kernel cannot take are handed back to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/packedcodes.h"
#include "stats/kwfast.h"
#include "stats/kwfun.h"

namespace tavix {

// Largest gene the kernel takes: its per-gene rows grow with the square of the samples.
constexpr size_t kKwSampleOrderMax = 8192;

// One gene prepared for the kernel, reusable across genes.
struct KwSampleOrderGene {
  bool usable = false;  // false: every marker goes to kwStatRanked
  size_t n = 0, words = 0;
  std::vector<uint32_t> twiceRank;  // per sample: twice its mid-rank; words * 64 entries, 0 past n
  std::vector<uint16_t> twiceRank16;     // the same in 16 bits, when narrow
  bool narrow = false;                   // every 16-bit lane sum of the kernel fits
  std::vector<uint32_t> runFrom, runTo;  // per sample: the sorted positions of its run of ties
  std::vector<uint32_t> order;           // sample indices by sorted position
  // Row j (of `words` words) holds the samples at sorted positions stride * j and above,
  // for j from 0 to n / stride rounded up; the stride grows with n to bound the rows. With
  // stride 1 only the rows at the start of a run (and row n) are kept.
  std::vector<uint64_t> atLeast;
  size_t stride = 1;            // a power of two,
  int strideShift = 0;          // its logarithm
  uint64_t tieTerm = 0;         // sum of L^3 - L over runs of length L
  uint64_t twiceRankTotal = 0;  // sum of twiceRank
};

// Prepares s from the ranking of one gene.
void kwSampleOrderPrepare(const KwRankedGene& g, KwSampleOrderGene& s);

// The versions of the per-marker sums; all give the same bits.
enum class KwSampleKernel { kPortable, kAvx2, kAvx512 };
// Whether this processor runs kernel k.
bool kwSampleKernelAvailable(KwSampleKernel k);
// The fastest kernel this processor runs.
KwSampleKernel kwSampleKernelBest();

// The statistic of codes with kernel k into out; false (out untouched) when the marker
// must go to kwStatRanked: s unusable, codes wide or of another length, or a code outside
// the slots kwStatRanked keeps.
bool kwStatSampleOrder(const KwSampleOrderGene& s, const PackedCodes& codes, KwStat& out,
                       KwSampleKernel k);

// kwStatRanked(g, codes), through the fastest kernel where it takes the marker; s is g
// prepared.
KwStat kwStatFast(const KwRankedGene& g, const KwSampleOrderGene& s, const PackedCodes& codes);

}  // namespace tavix
