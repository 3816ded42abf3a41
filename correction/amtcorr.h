// Engine of the command amtcorr: correction counting every row but keeping only
// rows up to a p-value cutoff.
#pragma once

#include <string>

#include "correction/mtsettings.h"
#include "correction/qvalue.h"

namespace tavix {

// Corrects inputFile into outputFile; returns 0 on success, 1 after a reported error.
int aMTCorr(const MultipleTestingSettings& s);
// tests: the tests behind the table (-ntests), or -1 for its valid p-values; pi0: how
// -method Q estimates it.
int aMTCorr(std::string inputFile, std::string outputFile, char method, double pcutoff,
            long long tests = -1, Pi0Method pi0 = Pi0Method::kSmoother);

}  // namespace tavix
