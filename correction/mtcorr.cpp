#include "correction/mtcorr.h"

#include <limits>

#include "correction/corrcommon.h"
#include "util/console.h"
#include "util/filecheck.h"
#include "util/outfile.h"
#include "util/routinefun.h"

int mTCorr(const MultipleTestingSettings& s) {
  long long tests;
  if (!readTestCount(s.ntests, tests)) return kExitError;
  return mTCorr(s.inputFile, s.outputFile, s.method, tests);
}

int mTCorr(std::string inputFile, std::string outputFile, char method, long long tests) {
  if (!FileCheck().input(inputFile, {"res", "lres"}).output(outputFile, {"cres"}).passed())
    return kExitError;
  if (outputClobbersInput(outputFile, {inputFile})) return kExitError;
  const CorrectionSettings settings{"APPLYING CORRECTION FOR MULTIPLE TESTING",
                                    std::numeric_limits<double>::infinity(), true, tests};
  return runCorrection(inputFile, outputFile, method, settings);
}
