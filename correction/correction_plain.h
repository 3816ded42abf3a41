// The correction told plainly on Pvalue records, one string per row and string
// streams throughout: the reference that the engines' compact store must match
// byte for byte. Not used by the commands.
#pragma once

#include <string>

namespace tavix {

// The corrected table for the input file: every test up to `cutoff` is kept, all
// tests are counted; rows without a test follow when keepUntested is set.
std::string correctPlain(const std::string& inputFile, char method, double cutoff,
                         bool keepUntested);

}  // namespace tavix
