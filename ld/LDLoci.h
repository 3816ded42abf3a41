// Engine of the command ldloci: groups the markers of each chromosome into loci of
// high linkage disequilibrium and writes the located marker table.
#pragma once

#include <string>
#include <string_view>

// Returns 0 on success, 1 after a reported error.
int locateLDLoci(std::string inputFile, std::string outputFile, double cutoff, char type,
                 char measure, int bplim);

// The code strtointvect gives one genotype text under coding 'A' or 'G' (0 otherwise),
// without building a string.
short genotypeCode(std::string_view text, char coding);
