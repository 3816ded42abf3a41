/*
 * Maps two-character genotype texts to small codes under a coding letter: 'G' for nucleotide
 * pairs, 'A' for A/B pairs. strtointvect applies genotypeCode to each text of a list.
 */
#include "util/genotypecode.h"

namespace tavix {

short genotypeCode(std::string_view g, char coding) {
  // Any length other than two, the empty text included, gives code 0 under every coding.
  if (g.size() != 2) return 0;
  const char a = g[0], b = g[1];
  if (coding == 'G') {
    auto valid = [](char c) { return c == 'A' || c == 'T' || c == 'C' || c == 'G'; };
    if (!valid(a) || !valid(b)) return 0;
    // All heterozygotes share code 1, whatever the letters and their order.
    if (a != b) return 1;
    switch (a) {
      case 'A':
        return 2;
      case 'T':
        return 3;
      case 'C':
        return 4;
      // Only "GG" reaches here, since both letters passed valid and are equal.
      default:
        return 5;
    }
  }
  if (coding == 'A') {
    if ((a != 'A' && a != 'B') || (b != 'A' && b != 'B')) return 0;
    if (a != b) return 1;
    return a == 'A' ? 2 : 3;
  }
  return 0;
}

std::vector<short> strtointvect(const std::vector<std::string>& texts, char coding) {
  std::vector<short> out;
  // An unknown coding yields an empty list, not a list of zeros.
  if (coding != 'A' && coding != 'G') return out;
  out.reserve(texts.size());
  for (const auto& t : texts) out.push_back(genotypeCode(t, coding));
  return out;
}

}  // namespace tavix
