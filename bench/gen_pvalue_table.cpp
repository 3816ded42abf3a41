// Writes a result table of the mapping commands' shape for the correction
// benchmark: gen_pvalue_table ROWS PATH [SEED]. Mostly uniform p-values, a tail of
// small ones, and a few -1 rows (tests that could not be computed).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "util/fmtnum.h"
#include "util/outfile.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: gen_pvalue_table ROWS PATH [SEED]\n");
    return 1;
  }
  const long long rows = std::atoll(argv[1]);
  std::mt19937_64 rng(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);
  std::uniform_real_distribution<> unit(0, 1);
  OutFile out;
  if (!out.open(argv[2])) return 1;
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
  return out.close() ? 0 : 1;
}
