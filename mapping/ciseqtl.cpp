#include "mapping/ciseqtl.h"

#include <exception>
#include <iostream>

#include "mapping/ciskernel.h"
#include "mapping/mapcommon.h"
#include "mapping/markerindex.h"
#include "util/console.h"
#include "util/outfile.h"

int ciseqtlProcess(const MappingSettings& s) {
  return ciseqtlProcess(s.markerFile, s.expressionFile, s.coordinateFile, s.resultFile,
                        s.window, s.crmin, s.mafmin, s.hwchi2max);
}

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
    const StartMarkerIndex index(data.markers);
    const std::vector<char> passes = filterMarkers(data.markers, crmin, mafmin, hwchi2max);

    printAnalysisHeading();
    out.buf() += kResultHeader;
    ProgressBar bar(static_cast<float>(data.genes.size()));
    cisAnalyze(data, index, passes, window, out, &bar);
    ProgressBar::finish();
    if (!out.close()) return kExitError;
    printResultsStored(resultFile);
    return kExitOk;
  } catch (const std::exception& e) {
    printException(e);
    return kExitError;
  }
}
