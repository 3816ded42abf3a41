// Engine of the command mtcorr: Bonferroni or Benjamini-Hochberg correction of a result table.
#pragma once

#include <string>

#include "correction/mtsettings.h"
#include "correction/qvalue.h"

namespace tavix {

// Corrects inputFile into outputFile; returns 0 on success, 1 after a reported error.
int mTCorr(const MultipleTestingSettings& s);
// tests: the tests behind the table (-ntests), or -1 for its valid p-values; pi0: how
// -method Q estimates it.
int mTCorr(std::string inputFile, std::string outputFile, char method, long long tests = -1,
           Pi0Method pi0 = Pi0Method::kSmoother);

}  // namespace tavix
