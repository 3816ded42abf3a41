/*
 * Checks the arguments of amtcorr and passes the run to runCorrection with the cutoff, the test
 * count and the pi0 method, without writing rows that hold no test.
 */
#include "correction/amtcorr.h"

#include "correction/correctionrun.h"
#include "util/console.h"
#include "util/filecheck.h"
#include "util/ntests.h"
#include "util/outfile.h"

namespace tavix {

int aMTCorr(const MultipleTestingSettings& s) {
  return aMTCorr(s.inputFile, s.outputFile, s.method, s.pcutoff, s.ntests.value, s.pi0.value);
}

int aMTCorr(std::string inputFile, std::string outputFile, char method, double pcutoff,
            long long tests, Pi0Method pi0) {
  // A NaN cutoff fails both comparisons, so it is refused here with every other value outside 0 to
  // 1, before any file is written.
  if (!FileCheck()
           .input(inputFile, {"res", "lres"})
           .output(outputFile, {"cres"})
           .value(pcutoff >= 0 && pcutoff <= 1, "-pcutoff", pcutoff, "must be from 0 to 1")
           .passed())
    return kExitError;
  if (outputClobbersInput(outputFile, {inputFile})) return kExitError;
  // false: rows without a test are dropped.
  const CorrectionSettings settings{"APPLYING ALTERNATIVE CORRECTION FOR MULTIPLE TESTING", pcutoff,
                                    false, tests, pi0};
  return runCorrection(inputFile, outputFile, method, settings);
}

}  // namespace tavix
