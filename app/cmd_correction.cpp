// Option tables of mtcorr and amtcorr.
#include <limits>

#include "app/commands.h"
#include "correction/amtcorr.h"
#include "correction/mtcorr.h"
#include "correction/qvalue.h"
#include "util/ntests.h"

namespace tavix {

namespace {

// The options both corrections share.
std::vector<Option> correctionOptions(MultipleTestingSettings& s) {
  // Shared by mtcorr and amtcorr. -ntests takes any count from 0 up, and because emptyIsDefault is
  // true, an empty value puts it back to its default.
  return {
      required(textOption("-in", s.inputFile, "result table, .res or .lres")),
      textOption("-out", s.outputFile, "corrected result table to write, .cres"),
      letterOption("-method", s.method, "B Bonferroni, F false discovery rate, Q Storey's q-value"),
      choiceOption<Pi0Method>("-pi0", s.pi0, kPi0Words, kPi0Wants,
                              "pi0 of -method Q: smoother, bootstrap or 1"),
      countOption("-ntests", s.ntests, 0, std::numeric_limits<long long>::max(), true, kNtestsWants,
                  "tests behind a thresholded table (default: its p-values)"),
  };
}

// mtcorr takes exactly the shared options.
std::vector<Option> mtCorrOptions(MultipleTestingSettings& s) { return correctionOptions(s); }

// amtcorr appends -pcutoff after the shared options, so it is the last line of its help.
std::vector<Option> amtCorrOptions(MultipleTestingSettings& s) {
  std::vector<Option> options = correctionOptions(s);
  options.push_back(
      streamOption("-pcutoff", s.pcutoff, "keep rows with p-value at most X, 0 to 1"));
  return options;
}

// Adapters giving bindCommand engines of the int(const MultipleTestingSettings&) form.
int runMTCorr(const MultipleTestingSettings& s) { return mTCorr(s); }
int runAMTCorr(const MultipleTestingSettings& s) { return aMTCorr(s); }

}  // namespace

// Both commands fail with "Supply input filename." when -in is empty.
Command mtCorrCommand() {
  return {"mtcorr", "Correct the p-values of a result table for multiple testing.",
          "multiple testing correction", "Supply input filename.",
          bindCommand(mtCorrOptions, runMTCorr)};
}

Command amtCorrCommand() {
  return {"amtcorr", "Correct for multiple testing, keeping only rows up to a p-value cutoff.",
          "alternative multiple testing correction", "Supply input filename.",
          bindCommand(amtCorrOptions, runAMTCorr)};
}

}  // namespace tavix
