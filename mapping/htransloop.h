// The gene loop of the hypothesis-driven trans engine: the markers of each gene's cis
// scan tested against the gene itself and against each of its network partners.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapping/generows.h"
#include "mapping/mapcommon.h"
#include "mapping/markerindex.h"
#include "mapping/network.h"
#include "mapping/pvaluerule.h"
#include "stats/kwfast.h"

namespace tavix {

// Header of the hypothesis-driven result table (no line feed follows it).
constexpr const char* kHResultHeader =
    "IGene\tIGChr\tOGene\tOGChr\tMarker\tMChr\tPosition\tLocus\tOPval\tIPval";

// Each gene's partners resolved once to gene numbers, in partner-list order; partners
// without an expression line are left out.
std::vector<std::vector<uint32_t>> resolvePartners(const std::vector<Gene>& genes,
                                                   const InteractionNetwork& network);

// Every gene that some gene names as a partner, ranked once before the loop (on
// `threads` threads): the one state the gene loop shares across genes, read only.
class RankedGenes {
 public:
  RankedGenes(const std::vector<Gene>& genes, const std::vector<std::vector<uint32_t>>& partners,
              int threads);
  // Gene i's ranking; nullptr when no gene names it as a partner.
  const KwRankedGene* find(uint32_t i) const { return ranked_[i].get(); }

 private:
  std::vector<std::unique_ptr<KwRankedGene>> ranked_;
};

// What the loop reads, built once.
struct HTransIndex {
  const std::vector<Gene>* genes;
  const std::vector<Marker2>* markers;
  const StartMarkerIndex* index;
  const std::vector<char>* passes;
  const std::vector<std::vector<uint32_t>>* partners;
  int window;
};

// Scratch of one gene loop.
struct HTransScratch {
  std::vector<uint32_t> candidates;
  KwRankedGene ranked;
};

// Window gene w (number `local` of its block): for each marker of its cis scan, one test
// per partner, counted, and a row when the rule keeps the partner's p-value (the last
// field); failures of the window gene's own tests print their line but are not counted.
void htransGeneRows(uint32_t w, const HTransIndex& x, const RankedGenes& ranked,
                    const PvalueRule& rule, HTransScratch& scratch, GeneBlockRows& rows,
                    size_t local);

}  // namespace tavix
