// Settings of the two multiple-testing commands; the initial values are the defaults.
#pragma once

#include <string>

struct MultipleTestingSettings {
  std::string inputFile;
  std::string outputFile = "default.cres";
  char method = 'B';      // B Bonferroni, F false discovery rate, Q Storey's q-value
  std::string pi0 = "smoother";  // how -method Q estimates pi0 (correction/qvalue.h)
  double pcutoff = 0.05;  // amtcorr only: rows kept up to this p-value
  std::string ntests;     // tests behind the table, a whole number; empty: its p-values
};
