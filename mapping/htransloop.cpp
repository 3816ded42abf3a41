/*
 * Runs the hypothesis-driven trans loop. Partners are resolved to gene numbers. Every gene named
 * as a partner is ranked up front in parallel. Then each cis marker of a window gene gets a
 * Kruskal-Wallis statistic against the gene and against each partner. RankedGenes is complete
 * before any gene is tested and only read afterwards. Each partner test updates the counts in
 * GeneBlockRows, and the PvalueRule decides whether a row is written.
 */
#include "mapping/htransloop.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "mapping/cisloop.h"
#include "util/fmtnum.h"
#include "util/orderedwriter.h"

namespace tavix {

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

RankedGenes::RankedGenes(const std::vector<Gene>& genes,
                         const std::vector<std::vector<uint32_t>>& partners, int threads)
    : ranked_(genes.size()) {
  // named flags every gene that appears in any partner list; only flagged genes get a ranking.
  std::vector<char> named(genes.size(), 0);
  for (const auto& list : partners)
    for (uint32_t p : list) named[p] = 1;
  // Genes go to runOrdered in blocks of 64, and each block writes only its own ranked_ slots.
  // Example: 130 genes make (130 + 63) / 64 = 3 blocks.
  constexpr size_t kBlock = 64;
  runOrdered<char>(
      (genes.size() + kBlock - 1) / kBlock, threads, 2 * static_cast<size_t>(std::max(threads, 1)),
      [&](size_t b, char&) {
        for (size_t i = b * kBlock; i < std::min(genes.size(), (b + 1) * kBlock); ++i) {
          if (!named[i]) continue;
          ranked_[i] = std::make_unique<KwRankedGene>();
          kwRankGene(genes[i].returnGeneExp(), *ranked_[i]);
        }
      },
      [](size_t, char&) {});
}

void htransGeneRows(uint32_t w, const HTransIndex& x, const RankedGenes& ranked,
                    const PvalueRule& rule, HTransScratch& scratch, GeneBlockRows& rows,
                    size_t local) {
  const Gene& g = (*x.genes)[w];
  cisCandidates(g, *x.markers, *x.index, *x.passes, x.window, scratch.candidates);
  if (scratch.candidates.empty()) return;
  const std::vector<uint32_t>& mine = (*x.partners)[w];
  // A gene named as a partner is ranked already.
  const KwRankedGene* rw = ranked.find(w);
  // A window gene that no list names is ranked into scratch for each call.
  if (!rw) {
    kwRankGene(g.returnGeneExp(), scratch.ranked);
    rw = &scratch.ranked;
  }
  for (uint32_t i : scratch.candidates) {
    const Marker2& m = (*x.markers)[i];
    // A failed own test marks the gene's failure slot but leaves counts.tests and counts.failed
    // unchanged; pWindow still comes from the rule.
    const KwStat own = kwStatRanked(*rw, m.codes());
    if (!own.ok) ++rows.failures[local];
    const double pWindow = rule.pvalue(own);
    for (uint32_t p : mine) {
      // find(p) is non-null here because p comes from a partner list, and RankedGenes ranked every
      // gene named in the lists it was given.
      const KwStat st = kwStatRanked(*ranked.find(p), m.codes());
      if (st.ok) {
        ++rows.counts.tests;
        // When H and df already place the p-value beyond the rule's cut, the p-value is skipped,
        // but the test stays counted.
        if (rule.provablyAbove(st.H, st.df)) continue;
      } else {
        // A failed test counts in the block totals and in the gene's slot, and its statistic still
        // goes to the rule.
        ++rows.counts.failed;
        ++rows.failures[local];
      }
      const double pPartner = rule.pvalue(st);
      // Tests the rule drops are counted but write no row.
      if (!rule.keeps(pPartner)) continue;
      appendHRow(rows.text, (*x.genes)[p], g, m, pWindow, pPartner);
      ++rows.counts.rows;
    }
  }
}

}  // namespace tavix
