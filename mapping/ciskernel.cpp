#include "mapping/ciskernel.h"

#include "stats/kwfast.h"

std::vector<char> filterMarkers(const std::vector<Marker2>& markers, float crmin, float mafmin,
                                float hwchi2max) {
  std::vector<char> passes(markers.size());
  for (size_t i = 0; i < markers.size(); ++i)
    passes[i] = markerPasses(markers[i], crmin, mafmin, hwchi2max);
  return passes;
}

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

long long cisAnalyze(const MappingData& data, const StartMarkerIndex& index,
                     const std::vector<char>& passes, int window, OutFile& out, ProgressBar* bar) {
  long long rows = 0;
  std::vector<uint32_t> candidates;
  KwRankedGene ranked;
  for (const Gene& g : data.genes) {
    if (bar) bar->advance();
    cisCandidates(g, data.markers, index, passes, window, candidates);
    if (candidates.empty()) continue;
    kwRankGene(g.returnGeneExp(), ranked);  // once per gene, shared by its markers
    for (uint32_t i : candidates) {
      const Marker2& m = data.markers[i];
      appendResultRow(out.buf(), g, m, kwTestRanked(ranked, m.returnGenotypes()));
      out.flushIfFull();
    }
    rows += static_cast<long long>(candidates.size());
  }
  return rows;
}
