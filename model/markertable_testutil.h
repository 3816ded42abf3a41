// Test helper: random located marker tables as the text form writes them, with ties,
// missing calls, negative codes, wide markers and several chromosomes.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/markertext.h"

namespace tavix {

inline std::string randomMarkerTable(uint64_t seed, size_t samples, size_t markers) {
  std::mt19937_64 rng(seed);
  std::string t = "MarkerID\tMarkerChr\tMarkerPos\tLocus";
  for (size_t i = 0; i < samples; ++i) t += "\tS" + std::to_string(i);
  std::vector<short> codes(samples);
  const char* chrs[] = {"1", "2", "chrX"};
  int position = 100, locus = 1;
  for (size_t m = 0; m < markers; ++m) {
    const size_t chr = m * 3 / markers;
    if (m > 0 && chr != (m - 1) * 3 / markers) position = 100;
    position += static_cast<int>(rng() % 3) * 50;  // ties among positions
    locus += static_cast<int>(rng() % 2);
    const unsigned kind = static_cast<unsigned>(rng() % 8);
    for (short& c : codes) {
      const unsigned r = static_cast<unsigned>(rng() % 16);
      if (kind == 0) {
        c = 0;  // every call missing
      } else if (kind == 1) {
        c = static_cast<short>(r % 6);  // wide: up to five codes
      } else if (kind == 2) {
        c = r < 2 ? -1 : static_cast<short>(2 + r % 2);  // a negative code
      } else if (kind == 3) {
        c = r < 3 ? 0 : 3;  // one class
      } else {
        c = static_cast<short>(r < 2 ? 0 : 1 + r % 3);
      }
    }
    appendMarkerRow(t, "rs" + std::to_string(m), chrs[chr], position, locus, codes.data(),
                    codes.size());
  }
  return t;
}

}  // namespace tavix
