// Engine of the command vcftowide: VCF or BCF genotypes to the wide marker table.
#pragma once

#include <string>

namespace tavix {

struct VcfToWideSettings {
  std::string input;                   // VCF or BCF, plain or compressed
  std::string output = "default.mar";  // wide marker table
  std::string samples;                 // optional sample list
  std::string match;                   // optional BED expression table whose samples are kept
  std::string region;                  // optional CHR:FROM-TO, needs an index
};

// Returns 0 on success, 1 after a reported error.
int vcfToWide(const VcfToWideSettings& s);

}  // namespace tavix
