#include "correction/amtcorr.h"

#include "correction/corrcommon.h"
#include "util/console.h"
#include "util/outfile.h"
#include "util/routinefun.h"

int aMTCorr(const MultipleTestingSettings& s) {
  return aMTCorr(s.inputFile, s.outputFile, s.method, s.pcutoff);
}

int aMTCorr(std::string inputFile, std::string outputFile, char method, double pcutoff) {
  if (!fileExists(inputFile) || !(fextch(inputFile, "res") || fextch(inputFile, "lres")) ||
      !fextch(outputFile, "cres") || !(pcutoff >= 0 && pcutoff <= 1)) {
    printFileCheckError();
    return kExitError;
  }
  if (outputClobbersInput(outputFile, {inputFile})) return kExitError;
  const CorrectionSettings settings{"APPLYING ALTERNATIVE CORRECTION FOR MULTIPLE TESTING",
                                    pcutoff, false};
  return runCorrection(inputFile, outputFile, method, settings);
}
