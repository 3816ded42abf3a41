// A result table of the mapping commands' shape for the correction benchmarks:
// mostly uniform p-values, a tenth spread log-uniformly down to 1e-12, and one row
// in a thousand written as -1 (a test that could not be computed).
#pragma once

#include <cmath>
#include <random>
#include <string>

#include "util/fmtnum.h"
#include "util/outfile.h"

namespace tavix {

// Writes `rows` rows to path; false when the file cannot be written.
inline bool writePvalueTable(const std::string& path, long long rows, unsigned long long seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<> unit(0, 1);
  OutFile out;
  if (!out.open(path)) return false;
  std::string& b = out.buf();
  b = "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval";
  for (long long i = 0; i < rows; ++i) {
    const unsigned long long r = rng();
    const int gene = static_cast<int>(i / 40), chr = 1 + static_cast<int>(r % 22);
    b += "\nENSG";
    appendInt(b, 10000000000LL + gene);
    b += '\t';
    appendInt(b, chr);
    b += "\trs";
    appendInt(b, static_cast<long long>((r >> 8) % 90000000) + 1000);
    b += '\t';
    appendInt(b, chr);
    b += '\t';
    appendInt(b, static_cast<long long>((r >> 16) % 240000000));
    b += '\t';
    appendInt(b, static_cast<long long>((r >> 40) % 5000));
    b += '\t';
    const int kind = static_cast<int>(rng() % 1000);
    if (kind == 0) {
      b += "-1";
    } else if (kind < 100) {
      appendDouble(b, std::pow(10.0, -12 * unit(rng)));
    } else {
      appendDouble(b, unit(rng));
    }
    out.flushIfFull();
  }
  return out.close();
}

}  // namespace tavix
