#include "mapping/ciseqtl.h"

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

// The markers a gene is tested against, in table order: from the start marker until
// the first marker beyond the window or on another chromosome, skipping filtered ones.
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

}  // namespace

int ciseqtlProcess(std::string markerFile, std::string expressionFile, std::string coordinateFile,
                   std::string resultFile, int window, float crmin, float mafmin, float hwchi2max) {
  try {
    if (!checkMappingFiles(markerFile, expressionFile, coordinateFile, resultFile))
      return kExitError;
    OutFile out;
    if (!out.open(resultFile)) return kExitError;
    std::cout << "\nRUNNING CIS-eQTL ANALYSIS USING\nKRUSKAL-WALLIS ONE-WAY ANALYSIS OF VARIANCE\n";
    MappingData data;
    if (!loadMappingData(markerFile, expressionFile, coordinateFile, data)) return kExitError;
    const std::vector<Marker2>& markers = data.markers;
    const StartMarkerIndex index(markers);
    std::vector<char> passes(markers.size());
    for (size_t i = 0; i < markers.size(); ++i)
      passes[i] = markerPasses(markers[i], crmin, mafmin, hwchi2max);

    printAnalysisHeading();
    out.buf() += kResultHeader;
    ProgressBar bar(static_cast<float>(data.genes.size()));
    std::vector<uint32_t> candidates;
    KwRankedGene ranked;
    for (const Gene& g : data.genes) {
      bar.advance();
      cisCandidates(g, markers, index, passes, window, candidates);
      if (candidates.empty()) continue;
      kwRankGene(g.returnGeneExp(), ranked);
      for (uint32_t i : candidates) {
        const double p = kwTestRanked(ranked, markers[i].returnGenotypes());
        appendResultRow(out.buf(), g, markers[i], p);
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
