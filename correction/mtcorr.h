// Engine of the command mtcorr: Bonferroni or Benjamini-Hochberg correction of a result table.
#pragma once

#include <string>

// Corrects inputFile into outputFile; returns 0 on success, 1 after a reported error.
int mTCorr(std::string inputFile, std::string outputFile, char method);
