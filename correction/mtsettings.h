// Settings of the two multiple-testing commands; the initial values are the defaults.
#pragma once

#include <string>

struct MultipleTestingSettings {
  std::string inputFile;
  std::string outputFile = "default.cres";
  char method = 'B';      // B Bonferroni, F false discovery rate
  double pcutoff = 0.05;  // amtcorr only: rows kept up to this p-value
  std::string ntests;     // tests behind the table, a whole number; empty: its p-values
};
