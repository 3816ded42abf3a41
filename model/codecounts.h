// The counts a marker's summary values come from: present genotypes, heterozygotes and
// the major homozygote (the most frequent code of 2 and above; ties to the smaller).
// Codes 0 and below are missing here.
#pragma once

#include <cstddef>
#include <cstdint>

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

// Counts over the packed bytes, 32 samples a word; equals countCodesPlain.
CodeCounts countCodes(const PackedCodes& codes);

// Samples of classes 1 to 3 among n packed samples (layout of packedcodes.h) into
// perClass[1..3]. False when a value names a class above `classes` or a bit past sample
// n is set: the check a stored marker needs shares the pass with its counts.
bool countPackedClasses(const uint8_t* bytes, size_t n, int classes, uint32_t perClass[4]);

// The counts of a packed marker from its class counts and class table.
CodeCounts countsFromClasses(const uint32_t perClass[4], const short* table, int classes);

}  // namespace tavix
