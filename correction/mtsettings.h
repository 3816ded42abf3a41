// Settings of the two multiple-testing commands; the initial values are the defaults.
#pragma once

#include <string>

#include "correction/qvalue.h"
#include "util/setting.h"

namespace tavix {

struct MultipleTestingSettings {
  std::string inputFile;
  std::string outputFile = "default.cres";
  char method = 'B';  // B Bonferroni, F false discovery rate, Q Storey's q-value
  Setting<Pi0Method> pi0{Pi0Method::kSmoother, "smoother"};  // how -method Q estimates pi0
  double pcutoff = 0.05;              // amtcorr only: rows kept up to this p-value
  Setting<long long> ntests{-1, ""};  // tests behind the table; -1 (not given): its p-values
};

}  // namespace tavix
