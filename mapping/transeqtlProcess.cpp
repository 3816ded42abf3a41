#include "mapping/transeqtlProcess.h"

#include <exception>
#include <iostream>

#include "mapping/ciskernel.h"
#include "mapping/mapcommon.h"
#include "mapping/markerindex.h"
#include "mapping/transkernel.h"
#include "util/console.h"
#include "util/outfile.h"

int transeqtlProcess(const MappingSettings& s) {
  return transeqtlProcess(s.markerFile, s.expressionFile, s.coordinateFile, s.resultFile,
                          s.window, s.crmin, s.mafmin, s.hwchi2max);
}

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
    const StartMarkerIndex chrs(data.markers);
    const PassingMarkers passing =
        passingMarkers(data.markers, chrs, filterMarkers(data.markers, crmin, mafmin, hwchi2max));

    printAnalysisHeading();
    out.buf() += kResultHeader;
    ProgressBar bar(static_cast<float>(data.genes.size()));
    transAnalyze(data, chrs, passing, window, out, &bar);
    ProgressBar::finish();
    if (!out.close()) return kExitError;
    printResultsStored(resultFile);
    return kExitOk;
  } catch (const std::exception& e) {
    printException(e);
    return kExitError;
  }
}
