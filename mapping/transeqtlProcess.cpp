#include "mapping/transeqtlProcess.h"

#include <cstdint>
#include <exception>
#include <iostream>
#include <vector>

#include "mapping/mapcommon.h"
#include "mapping/markerindex.h"
#include "stats/kwfast.h"
#include "util/console.h"
#include "util/outfile.h"

namespace {

// The markers that pass the filters, decided once: table index, chromosome number and
// position side by side, so that a gene's walk touches no marker record.
struct PassingMarkers {
  std::vector<uint32_t> index;
  std::vector<int> chr;
  std::vector<int> position;
};

PassingMarkers passingMarkers(const std::vector<Marker2>& markers, const StartMarkerIndex& chrs,
                              float crmin, float mafmin, float hwchi2max) {
  PassingMarkers p;
  for (size_t i = 0; i < markers.size(); ++i) {
    if (!markerPasses(markers[i], crmin, mafmin, hwchi2max)) continue;
    p.index.push_back(static_cast<uint32_t>(i));
    p.chr.push_back(chrs.chrOf(i));
    p.position.push_back(markers[i].returnMarkerPosition());
  }
  return p;
}

// The passing markers outside g's cis window, in table order.
void transCandidates(const Gene& g, const PassingMarkers& p, const StartMarkerIndex& chrs,
                     int window, std::vector<uint32_t>& out) {
  out.clear();
  const CisWindow w = cisWindow(g, window);
  const int geneChr = chrs.chrId(g.geneChrRef());  // -1: no marker shares it
  const size_t n = p.index.size();
  for (size_t j = 0; j < n; ++j) {
    const bool cis = p.chr[j] == geneChr && p.position[j] >= w.lo && p.position[j] <= w.hi;
    if (!cis) out.push_back(p.index[j]);
  }
}

}  // namespace

int transeqtlProcess(std::string markerFile, std::string expressionFile, std::string coordinateFile,
                     std::string resultFile, int window, float crmin, float mafmin, float hwchi2max) {
  try {
    if (!checkMappingFiles(markerFile, expressionFile, coordinateFile, resultFile))
      return kExitError;
    OutFile out;
    if (!out.open(resultFile)) return kExitError;
    std::cout << "\nRUNNING TRANS-eQTL ANALYSIS USING\nKRUSKAL-WALLIS ONE-WAY ANALYSIS OF VARIANCE\n";
    MappingData data;
    if (!loadMappingData(markerFile, expressionFile, coordinateFile, data)) return kExitError;
    const std::vector<Marker2>& markers = data.markers;
    const StartMarkerIndex chrs(markers);
    const PassingMarkers passing = passingMarkers(markers, chrs, crmin, mafmin, hwchi2max);

    printAnalysisHeading();
    out.buf() += kResultHeader;
    ProgressBar bar(static_cast<float>(data.genes.size()));
    std::vector<uint32_t> candidates;
    std::vector<double> pvalues;
    KwRankedGene ranked;
    for (const Gene& g : data.genes) {
      bar.advance();
      transCandidates(g, passing, chrs, window, candidates);
      if (candidates.empty()) continue;
      kwRankGene(g.returnGeneExp(), ranked);
      pvalues.resize(candidates.size());
      for (size_t j = 0; j < candidates.size(); ++j)
        pvalues[j] = kwTestRanked(ranked, markers[candidates[j]].returnGenotypes());
      for (size_t j = 0; j < candidates.size(); ++j) {
        appendResultRow(out.buf(), g, markers[candidates[j]], pvalues[j]);
        out.flushIfFull();
      }
    }
    ProgressBar::finish();
    if (!out.close()) return kExitError;
    printResultsStored(resultFile);
    return kExitOk;
  } catch (const std::exception& e) {
    printException(e);
    return kExitError;
  }
}
