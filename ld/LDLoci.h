// Engine of the command ldloci: groups the markers of each chromosome into loci of
// high linkage disequilibrium and writes the located marker table.
#pragma once

#include <string>

// Returns 0 on success, 1 after a reported error.
int locateLDLoci(std::string inputFile, std::string outputFile, double cutoff, char type,
                 char measure, int bplim);
