/*
 * Runs the cis tests. cisCandidates walks the table from the index's start marker. cisGeneRows
 * ranks the gene's expression once and builds a sample order from that ranking. It then computes
 * each candidate's statistic with the fast kernel and appends rows through the p-value rule,
 * optionally collecting nominal p-values. cisAnalyze drives it over all genes with runGeneBlocks.
 */
#include "mapping/cisloop.h"

#include "stats/kwfast.h"
#include "stats/kwsampleorder.h"

namespace tavix {

void cisCandidates(const Gene& g, const std::vector<Marker2>& markers,
                   const StartMarkerIndex& index, const std::vector<char>& passes, int window,
                   std::vector<uint32_t>& out) {
  out.clear();
  const CisWindow w = cisWindow(g, window);
  const size_t start = index.find(g.geneChrRef(), w.lo);
  if (start == markers.size()) return;
  const int chr = index.chrOf(start);
  for (size_t i = start; i < markers.size(); ++i) {
    if (markers[i].returnMarkerPosition() > w.hi || index.chrOf(i) != chr) break;
    if (passes[i]) out.push_back(static_cast<uint32_t>(i));
  }
}

void cisGeneRows(const Gene& g, const std::vector<Marker2>& markers, const StartMarkerIndex& index,
                 const std::vector<char>& passes, int window, const PvalueRule& rule,
                 CisScratch& scratch, GeneBlockRows& rows, size_t local,
                 std::vector<double>* nominal) {
  // Cleared even for a gene with no candidates, so the caller never sees the previous gene's
  // values.
  if (nominal) nominal->clear();
  cisCandidates(g, markers, index, passes, window, scratch.candidates);
  if (scratch.candidates.empty()) return;
  kwRankGene(g.returnGeneExp(), scratch.ranked);  // once per gene, shared by its markers
  // Built from the ranking just made, so it must follow kwRankGene.
  kwSampleOrderPrepare(scratch.ranked, scratch.sampleOrder);
  for (uint32_t c : scratch.candidates) {
    const Marker2& m = markers[c];
    const KwStat st = kwStatFast(scratch.ranked, scratch.sampleOrder, m.codes());
    appendTestRow(rows, local, rows.text, g, m, st, rule);
    // One entry per candidate, in candidate order, so GenePermuter::run can map its best index
    // back to scratch.candidates.
    if (nominal) nominal->push_back(rule.pvalue(st));
  }
}

long long cisAnalyze(const MappingData& data, const StartMarkerIndex& index,
                     const std::vector<char>& passes, int window, OutFile& out, ProgressBar* bar) {
  CisScratch scratch;
  // A default-constructed rule, used for every gene.
  const PvalueRule everyRow;
  return runGeneBlocks(
             data.genes.size(), 1, 1,
             [&](size_t from, size_t, GeneBlockRows& rows) {
               cisGeneRows(data.genes[from], data.markers, index, passes, window, everyRow, scratch,
                           rows, 0);
             },
             out, bar)
      .rows;
}

}  // namespace tavix
