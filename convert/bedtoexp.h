// Engine of the command bedtoexp: a BED expression table to the expression table and
// the gene-coordinate table.
#pragma once

#include <string>

namespace tavix {

struct BedToExpSettings {
  std::string input;                        // BED expression table, plain or compressed
  std::string expression = "default.exp";   // expression table to write
  std::string coordinates = "default.gen";  // gene-coordinate table to write
  std::string samples;                      // optional sample list
  std::string match;  // optional VCF or BCF whose samples are kept, in its order
};

// Returns 0 on success, 1 after a reported error.
int bedToExp(const BedToExpSettings& s);

}  // namespace tavix
