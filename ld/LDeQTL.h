// Engine of the command ldcorr: amalgamates a result table into one row per gene and locus.
#pragma once

#include <string>

// Returns 0 on success, 1 after a reported error.
int leqtlProcess(std::string inputFile, std::string outputFile);
