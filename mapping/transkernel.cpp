#include "mapping/transkernel.h"

#include "stats/kwfast.h"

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

void transCandidates(const Gene& g, const PassingMarkers& passing, const StartMarkerIndex& chrs,
                     int window, std::vector<uint32_t>& out) {
  out.clear();
  const CisWindow w = cisWindow(g, window);
  const int geneChr = chrs.chrId(g.geneChrRef());  // -1: no marker shares it
  const size_t n = passing.index.size();
  for (size_t j = 0; j < n; ++j) {
    const bool cis = passing.chr[j] == geneChr && passing.position[j] >= w.lo &&
                     passing.position[j] <= w.hi;
    if (!cis) out.push_back(passing.index[j]);
  }
}

long long transAnalyze(const MappingData& data, const StartMarkerIndex& chrs,
                       const PassingMarkers& passing, int window, OutFile& out, ProgressBar* bar) {
  long long rows = 0;
  std::vector<uint32_t> candidates;
  std::vector<double> pvalues;
  KwRankedGene ranked;
  for (const Gene& g : data.genes) {
    if (bar) bar->advance();
    transCandidates(g, passing, chrs, window, candidates);
    if (candidates.empty()) continue;
    kwRankGene(g.returnGeneExp(), ranked);
    // Tests first, rows after: the block a worker could compute on its own.
    pvalues.resize(candidates.size());
    for (size_t j = 0; j < candidates.size(); ++j)
      pvalues[j] = kwTestRanked(ranked, data.markers[candidates[j]].returnGenotypes());
    for (size_t j = 0; j < candidates.size(); ++j) {
      appendResultRow(out.buf(), g, data.markers[candidates[j]], pvalues[j]);
      out.flushIfFull();
    }
    rows += static_cast<long long>(candidates.size());
  }
  return rows;
}
