/*
 * Collects each gene's cis candidates, ranks its expression once and writes one Kruskal-Wallis row
 * per candidate into an OutFile buffer. The buffer is flushed when full. The functions are defined
 * outside the tavix namespace and return row counts directly.
 */
#include "mapping/ciskernel.h"

#include "stats/kwfast.h"

void cisCandidates(const Gene& g, const std::vector<Marker2>& markers,
                   const StartMarkerIndex& index, const std::vector<char>& passes, int window,
                   std::vector<uint32_t>& out) {
  out.clear();
  const CisWindow w = cisWindow(g, window);
  const size_t start = index.find(g.geneChrRef(), w.lo);
  // A start equal to markers.size() leaves nothing to scan.
  if (start == markers.size()) return;
  const int chr = index.chrOf(start);
  for (size_t i = start; i < markers.size(); ++i) {
    // Markers are read in table order, so the first one past w.hi or on another chromosome ends
    // the window; filtered markers are skipped without ending it.
    if (markers[i].returnMarkerPosition() > w.hi || index.chrOf(i) != chr) break;
    if (passes[i]) out.push_back(static_cast<uint32_t>(i));
  }
}

size_t cisGeneRows(const Gene& g, const std::vector<Marker2>& markers,
                   const StartMarkerIndex& index, const std::vector<char>& passes, int window,
                   CisScratch& scratch, std::string& rows) {
  cisCandidates(g, markers, index, passes, window, scratch.candidates);
  // No candidates: no ranking and zero rows.
  if (scratch.candidates.empty()) return 0;
  kwRankGene(g.returnGeneExp(), scratch.ranked);  // once per gene, shared by its markers
  for (uint32_t i : scratch.candidates) {
    const Marker2& m = markers[i];
    appendResultRow(rows, g, m, kwTestRanked(scratch.ranked, m.returnGenotypes()));
  }
  return scratch.candidates.size();
}

long long cisAnalyze(const MappingData& data, const StartMarkerIndex& index,
                     const std::vector<char>& passes, int window, OutFile& out, ProgressBar* bar) {
  long long rows = 0;
  CisScratch scratch;
  for (const Gene& g : data.genes) {
    if (bar) bar->advance();
    rows += static_cast<long long>(
        cisGeneRows(g, data.markers, index, passes, window, scratch, out.buf()));
    // Flushing once per gene bounds the buffer to about one gene's rows past the limit.
    out.flushIfFull();
  }
  return rows;
}
