/*
 * Builds the rows of the hypothesis-driven trans table for one window gene. Partner identifiers
 * are resolved to gene numbers once, and a partner's ranking is made on first request and cached
 * in RankedGenes. Each cis marker of the window gene is tested against the gene and against every
 * partner. Rows are appended to a plain string, each beginning with a line feed.
 */
#include "mapping/htranskernel.h"

#include <string_view>
#include <unordered_map>

#include "mapping/ciskernel.h"
#include "util/fmtnum.h"

namespace {

void appendHRow(std::string& buf, const Gene& partner, const Gene& w, const Marker2& m,
                double pWindow, double pPartner) {
  buf += '\n';
  buf += partner.geneIDRef();
  buf += '\t';
  buf += partner.geneChrRef();
  buf += '\t';
  buf += w.geneIDRef();
  buf += '\t';
  buf += w.geneChrRef();
  buf += '\t';
  appendMarkerFields(buf, m);
  buf += '\t';
  appendDouble(buf, pWindow);
  buf += '\t';
  appendDouble(buf, pPartner);
}

}  // namespace

std::vector<std::vector<uint32_t>> resolvePartners(const std::vector<Gene>& genes,
                                                   const InteractionNetwork& network) {
  // Identifier to gene number; with a repeated identifier, emplace keeps the first number. The
  // string_view keys point into genes.
  std::unordered_map<std::string_view, uint32_t> number;
  number.reserve(genes.size());
  for (size_t i = 0; i < genes.size(); ++i)
    number.emplace(genes[i].geneIDRef(), static_cast<uint32_t>(i));
  std::vector<std::vector<uint32_t>> partners(genes.size());
  for (size_t i = 0; i < genes.size(); ++i) {
    for (const std::string& id : network.partners(genes[i].geneIDRef())) {
      const auto it = number.find(id);
      if (it != number.end()) partners[i].push_back(it->second);
    }
  }
  return partners;
}

const KwRankedGene& RankedGenes::get(uint32_t i) {
  // Ranked on the first request only; later requests return the cached ranking.
  if (!ranked_[i]) {
    ranked_[i] = std::make_unique<KwRankedGene>();
    kwRankGene(genes_[i].returnGeneExp(), *ranked_[i]);
  }
  return *ranked_[i];
}

void htransGeneRows(uint32_t w, const HTransIndex& x, RankedGenes& ranked, HTransScratch& scratch,
                    std::string& rows) {
  const Gene& g = (*x.genes)[w];
  cisCandidates(g, *x.markers, *x.index, *x.passes, x.window, scratch.candidates);
  // No cis marker means no rows, and the gene is not ranked.
  if (scratch.candidates.empty()) return;
  const std::vector<uint32_t>& mine = (*x.partners)[w];
  // A gene with partners is itself a partner of theirs, so keep its ranking.
  const KwRankedGene* rw = &scratch.ranked;
  if (mine.empty()) {
    // A gene without partners is ranked into scratch, which the next such gene overwrites.
    kwRankGene(g.returnGeneExp(), scratch.ranked);
  } else {
    rw = &ranked.get(w);
  }
  for (uint32_t i : scratch.candidates) {
    const Marker2& m = (*x.markers)[i];
    // pWindow is computed once per marker and repeated on each partner row; a gene with no
    // partners is still tested but writes nothing.
    const double pWindow = kwTestRanked(*rw, m.returnGenotypes());
    for (uint32_t p : mine) {
      const double pPartner = kwTestRanked(ranked.get(p), m.returnGenotypes());
      appendHRow(rows, (*x.genes)[p], g, m, pWindow, pPartner);
    }
  }
}
