// The gene loop of the hypothesis-driven trans engine: the markers of each gene's cis
// scan tested against the gene itself and against each of its network partners.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapping/mapcommon.h"
#include "mapping/markerindex.h"
#include "mapping/network.h"
#include "stats/kwfast.h"

// Header of the hypothesis-driven result table (no line feed follows it).
constexpr const char* kHResultHeader =
    "IGene\tIGChr\tOGene\tOGChr\tMarker\tMChr\tPosition\tLocus\tOPval\tIPval";

// Each gene's partners resolved once to gene numbers, in partner-list order; partners
// without an expression line are left out.
std::vector<std::vector<uint32_t>> resolvePartners(const std::vector<Gene>& genes,
                                                   const InteractionNetwork& network);

// Genes ranked on first use and kept: a gene is ranked once however many window genes
// name it as a partner. The one state the gene loop shares across genes.
class RankedGenes {
 public:
  explicit RankedGenes(const std::vector<Gene>& genes) : genes_(genes), ranked_(genes.size()) {}
  const KwRankedGene& get(uint32_t i);

 private:
  const std::vector<Gene>& genes_;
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

// Appends the rows of window gene w: for each marker of its cis scan, one row per partner.
void htransGeneRows(uint32_t w, const HTransIndex& x, RankedGenes& ranked, HTransScratch& scratch,
                    std::string& rows);
