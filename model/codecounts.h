// The counts a marker's summary values come from: present genotypes, heterozygotes and
// the major homozygote (the most frequent code of 2 and above; ties to the smaller).
// Codes 0 and below are missing here.
#pragma once

#include <cstddef>

#include "model/packedcodes.h"

namespace tavix {

struct CodeCounts {
  long long n = 0;           // present genotypes (codes of 1 and above)
  long long h = 0;           // heterozygotes (code 1)
  long long majorCount = 0;  // count of the major; 0 when no homozygote is present
  short major = 1;
};

// Counts over whole codes, one at a time: the reference.
CodeCounts countCodesPlain(const short* codes, size_t n);

// Counts over the packed bytes, four samples a lookup; equals countCodesPlain.
CodeCounts countCodes(const PackedCodes& codes);

}  // namespace tavix
