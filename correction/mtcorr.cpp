/*
 * Runs mtcorr. The file checks and the guard against an output that is the input come first, then
 * the shared correction run.
 */
#include "correction/mtcorr.h"

#include <limits>

#include "correction/correctionrun.h"
#include "util/console.h"
#include "util/filecheck.h"
#include "util/ntests.h"
#include "util/outfile.h"

namespace tavix {

int mTCorr(const MultipleTestingSettings& s) {
  return mTCorr(s.inputFile, s.outputFile, s.method, s.ntests.value, s.pi0.value);
}

int mTCorr(std::string inputFile, std::string outputFile, char method, long long tests,
           Pi0Method pi0) {
  if (!FileCheck().input(inputFile, {"res", "lres"}).output(outputFile, {"cres"}).passed())
    return kExitError;
  // Checked before the run opens the output, which would otherwise truncate a linked input before
  // it is read.
  if (outputClobbersInput(outputFile, {inputFile})) return kExitError;
  const CorrectionSettings settings{"APPLYING CORRECTION FOR MULTIPLE TESTING",
                                    std::numeric_limits<double>::infinity(), true, tests, pi0};
  return runCorrection(inputFile, outputFile, method, settings);
}

}  // namespace tavix
