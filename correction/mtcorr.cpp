#include "correction/mtcorr.h"

#include <limits>

#include "correction/corrcommon.h"
#include "util/console.h"
#include "util/outfile.h"
#include "util/routinefun.h"

int mTCorr(const MultipleTestingSettings& s) {
  return mTCorr(s.inputFile, s.outputFile, s.method);
}

int mTCorr(std::string inputFile, std::string outputFile, char method) {
  if (!fileExists(inputFile) || !(fextch(inputFile, "res") || fextch(inputFile, "lres")) ||
      !fextch(outputFile, "cres")) {
    printFileCheckError();
    return kExitError;
  }
  if (outputClobbersInput(outputFile, {inputFile})) return kExitError;
  const CorrectionSettings settings{"APPLYING CORRECTION FOR MULTIPLE TESTING",
                                    std::numeric_limits<double>::infinity(), true};
  return runCorrection(inputFile, outputFile, method, settings);
}
