#include "stats/kwfast.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "stats/kwfun.h"

void kwRankGene(const std::vector<double>& values, KwRankedGene& g) {
  const size_t n = values.size();
  g.values = values;
  g.plainOnly = false;
  g.order.resize(n);
  g.tiedWithNext.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (std::isnan(values[i])) g.plainOnly = true;
    g.order[i] = static_cast<uint32_t>(i);
  }
  if (g.plainOnly) return;
  const double* v = g.values.data();
  std::sort(g.order.begin(), g.order.end(), [v](uint32_t a, uint32_t b) {
    return v[a] < v[b] || (v[a] == v[b] && a < b);
  });
  for (size_t i = 0; i + 1 < n; ++i) g.tiedWithNext[i] = v[g.order[i]] == v[g.order[i + 1]];
}

namespace {

// Group slots for codes -64..63 (ascending code = ascending slot); others go to the
// reference, which handles any code.
constexpr int kSlotOffset = 64;
constexpr int kSlots = 128;

inline bool slotOf(short code, unsigned& slot) {
  slot = static_cast<unsigned>(code + kSlotOffset);
  return slot < static_cast<unsigned>(kSlots);
}

}  // namespace

double kwTestRanked(const KwRankedGene& g, const short* codes, size_t n, bool report) {
  auto reference = [&] {
    return kruskalwallis(g.values, std::vector<short>(codes, codes + n), report);
  };
  if (n != g.order.size() || g.plainOnly) return reference();

  double rankSum[kSlots];
  long long count[kSlots];
  std::memset(rankSum, 0, sizeof rankSum);
  std::memset(count, 0, sizeof count);
  const uint32_t* order = g.order.data();
  const uint8_t* tied = g.tiedWithNext.data();
  long long less = 0;  // participants ranked so far
  double T = 0;
  size_t i = 0;
  unsigned slot;
  while (i < n) {
    if (!tied[i]) {
      const short c = codes[order[i++]];
      if (c == 0) continue;
      if (!slotOf(c, slot)) return reference();
      ++less;
      rankSum[slot] += static_cast<double>(less);
      ++count[slot];
      continue;
    }
    // A run of equal values: mid-rank over its participants only.
    size_t end = i;
    while (tied[end]) ++end;
    long long m = 0;
    for (size_t t = i; t <= end; ++t) {
      const short c = codes[order[t]];
      if (c == 0) continue;
      if (!slotOf(c, slot)) return reference();
      ++m;
    }
    if (m > 0) {
      double rank = 1.0 + static_cast<double>(less);
      if (m > 1) {
        rank = rank + static_cast<double>(m - 1) * 0.5;
        const double md = static_cast<double>(m);
        T += std::pow(md, 3) - md;
      }
      for (size_t t = i; t <= end; ++t) {
        const short c = codes[order[t]];
        if (c == 0) continue;
        slotOf(c, slot);
        rankSum[slot] += rank;
        ++count[slot];
      }
      less += m;
    }
    i = end + 1;
  }
  double S = 0;
  int k = 0;
  for (int s = 0; s < kSlots; ++s) {
    if (count[s] == 0) continue;
    ++k;
    S += rankSum[s] * rankSum[s] / static_cast<double>(count[s]);
  }
  return kwPvalue(S, T, less, k, report);
}
