// The run of mtcorr and amtcorr: read, sort, correct and write a result table over a
// compact store.
#pragma once

#include <string>

#include "correction/qvalue.h"

namespace tavix {

// What tells the two commands apart.
struct CorrectionSettings {
  const char* title;     // banner line, without its line feeds
  double cutoff;         // tests above it are counted but not kept
  bool keepUntested;     // write rows without a test after the corrected ones
  long long tests = -1;  // tests behind the table when given; -1: its valid p-values
  Pi0Method pi0 = Pi0Method::kSmoother;  // -method Q only
};

// The whole command after its argument checks; returns the exit status.
int runCorrection(const std::string& inputFile, const std::string& outputFile, char method,
                  const CorrectionSettings& settings);

}  // namespace tavix
