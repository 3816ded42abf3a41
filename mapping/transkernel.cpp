/*
 * Runs the trans analysis gene by gene on a single thread. passingMarkers first lays the filtered
 * markers out as parallel columns. For each gene, transCandidates picks the passing markers
 * outside its cis window, and transGeneRows ranks the gene once and tests it against each
 * candidate. transAnalyze walks every gene into the output buffer.
 */
#include "mapping/transkernel.h"

#include "stats/kwfast.h"

// passes must be as long as markers. The three result vectors grow together, so entry j of each
// describes the same marker.
PassingMarkers passingMarkers(const std::vector<Marker2>& markers, const StartMarkerIndex& chrs,
                              const std::vector<char>& passes) {
  PassingMarkers p;
  for (size_t i = 0; i < markers.size(); ++i) {
    if (!passes[i]) continue;
    p.index.push_back(static_cast<uint32_t>(i));
    p.chr.push_back(chrs.chrOf(i));
    p.position.push_back(markers[i].returnMarkerPosition());
  }
  return p;
}

// A marker is left out only when it is on the gene's chromosome and inside the inclusive window
// bounds. With lo 100 and hi 300, a marker at 300 is dropped and one at 301 is kept.
void transCandidates(const Gene& g, const PassingMarkers& passing, const StartMarkerIndex& chrs,
                     int window, std::vector<uint32_t>& out) {
  out.clear();
  const CisWindow w = cisWindow(g, window);
  // Because no chromosome number is -1, a gene on a chromosome without markers keeps every passing
  // marker.
  const int geneChr = chrs.chrId(g.geneChrRef());  // -1: no marker shares it
  const size_t n = passing.index.size();
  for (size_t j = 0; j < n; ++j) {
    const bool cis = passing.chr[j] == geneChr && passing.position[j] >= w.lo &&
                     passing.position[j] <= w.hi;
    if (!cis) out.push_back(passing.index[j]);
  }
}

size_t transGeneRows(const Gene& g, const std::vector<Marker2>& markers,
                     const StartMarkerIndex& chrs, const PassingMarkers& passing, int window,
                     TransScratch& scratch, std::string& rows) {
  std::vector<uint32_t>& candidates = scratch.candidates;
  transCandidates(g, passing, chrs, window, candidates);
  if (candidates.empty()) return 0;
  kwRankGene(g.returnGeneExp(), scratch.ranked);
  // Tests first, rows after: the tests of a gene run back to back on its ranking.
  scratch.pvalues.resize(candidates.size());
  for (size_t j = 0; j < candidates.size(); ++j)
    scratch.pvalues[j] = kwTestRanked(scratch.ranked, markers[candidates[j]].returnGenotypes());
  for (size_t j = 0; j < candidates.size(); ++j)
    appendResultRow(rows, g, markers[candidates[j]], scratch.pvalues[j]);
  return candidates.size();
}

long long transAnalyze(const MappingData& data, const StartMarkerIndex& chrs,
                       const PassingMarkers& passing, int window, OutFile& out, ProgressBar* bar) {
  long long rows = 0;
  TransScratch scratch;
  for (const Gene& g : data.genes) {
    if (bar) bar->advance();
    rows += static_cast<long long>(
        transGeneRows(g, data.markers, chrs, passing, window, scratch, out.buf()));
    // Flushing after each gene keeps the buffer bounded while rows stay in gene order.
    out.flushIfFull();
  }
  return rows;
}
