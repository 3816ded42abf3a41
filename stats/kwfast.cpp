#include "stats/kwfast.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "stats/kwfun.h"
#include "stats/statfun.h"
#include "stats/valueorder.h"

namespace tavix {

void kwRankGene(const std::vector<double>& values, KwRankedGene& g) {
  const size_t n = values.size();
  g.values = values;
  g.plainOnly = false;
  g.order.resize(n);
  g.runFrom.resize(n);
  g.runTo.resize(n);
  g.ties.clear();
  for (size_t i = 0; i < n; ++i) g.plainOnly |= std::isnan(values[i]);
  if (g.plainOnly || n >= UINT32_MAX / 2) {
    g.plainOnly = true;
    for (size_t i = 0; i < n; ++i) g.order[i] = static_cast<uint32_t>(i);
    return;
  }
  const double* v = g.values.data();
  valueOrder(v, n, g.order.data());
  for (size_t from = 0; from < n;) {
    size_t to = from + 1;
    while (to < n && v[g.order[to]] == v[g.order[from]]) ++to;
    for (size_t i = from; i < to; ++i) {
      g.runFrom[i] = static_cast<uint32_t>(from);
      g.runTo[i] = static_cast<uint32_t>(to);
    }
    if (to - from > 1) {
      g.ties.push_back(static_cast<uint32_t>(from));
      g.ties.push_back(static_cast<uint32_t>(to));
    }
    from = to;
  }
}

namespace {

// Group slots for codes -8..23, ascending with the code; any other code goes to the
// reference. The slot of code 0 collects the missing samples and is never read.
constexpr int kSlotOffset = -kKwCodeLow;
constexpr int kSlots = kKwCodeSlots;
constexpr int kMissingSlot = kSlotOffset;
// Independent accumulator banks, so that neighbouring samples of one class do not
// wait on each other's additions.
constexpr int kBanks = 4;

}  // namespace

double kwTestRanked(const KwRankedGene& g, const short* codes, size_t n, bool report) {
  const KwStat s = kwStatRanked(g, codes, n);
  if (!s.ok) {
    if (report) kwPrintFailure();
    return -1;
  }
  return chisqCDF(s.H, s.df);
}

namespace {

// The statistic from each sorted position's group slot and below[] (participants before
// each position): the part both kernels share.
KwStat statFromSlots(const KwRankedGene& g, const uint8_t* slot, const uint32_t* b, size_t n) {
  // Per class: twice the rank sum and the count. With fewer than 2^19 samples both fit
  // one 64-bit word (count above bit 40), which halves the scattered additions.
  uint64_t twiceRankSum[kSlots] = {}, count[kSlots] = {};
  const uint32_t* from = g.runFrom.data();
  const uint32_t* to = g.runTo.data();
  if (n < (size_t{1} << 19)) {
    constexpr int kShift = 40;
    constexpr uint64_t kOne = uint64_t{1} << kShift;
    uint64_t packed[kBanks][kSlots];
    std::memset(packed, 0, sizeof packed);
    size_t i = 0;
    for (; i + kBanks <= n; i += kBanks)
      for (int k = 0; k < kBanks; ++k)
        packed[k][slot[i + k]] += kOne + b[from[i + k]] + b[to[i + k]] + 1;
    for (; i < n; ++i) packed[0][slot[i]] += kOne + b[from[i]] + b[to[i]] + 1;
    for (int k = 0; k < kBanks; ++k) {
      for (int s = 0; s < kSlots; ++s) {
        twiceRankSum[s] += packed[k][s] & (kOne - 1);
        count[s] += packed[k][s] >> kShift;
      }
    }
  } else {
    for (size_t i = 0; i < n; ++i) {
      twiceRankSum[slot[i]] += b[from[i]] + b[to[i]] + 1;
      ++count[slot[i]];
    }
  }

  // Tie sizes among participants, in ascending order of value as the reference sums them.
  double T = 0;
  for (size_t t = 0; t < g.ties.size(); t += 2) {
    const uint32_t m = b[g.ties[t + 1]] - b[g.ties[t]];
    if (m < 2) continue;
    const double md = static_cast<double>(m);
    // Below 2^17 the cube is exact, so it equals pow(md, 3) bit for bit.
    T += (m < (1u << 17) ? md * md * md : std::pow(md, 3)) - md;
  }

  double S = 0;
  int k = 0;
  for (int s = 0; s < kSlots; ++s) {
    if (s == kMissingSlot || count[s] == 0) continue;
    ++k;
    const double R = static_cast<double>(twiceRankSum[s]) * 0.5;
    S += R * R / static_cast<double>(count[s]);
  }
  return kwStatFromSums(S, T, static_cast<long long>(b[n]), k);
}

// Per-thread buffers of both kernels.
thread_local std::vector<uint32_t> below;
thread_local std::vector<uint8_t> slotOf;

}  // namespace

double kwTestRanked(const KwRankedGene& g, const PackedCodes& codes, bool report) {
  const KwStat s = kwStatRanked(g, codes);
  if (!s.ok) {
    if (report) kwPrintFailure();
    return -1;
  }
  return chisqCDF(s.H, s.df);
}

KwStat kwStatRanked(const KwRankedGene& g, const short* codes, size_t n) {
  if (n != g.order.size() || g.plainOnly)
    return kwStatisticPlain(g.values, std::vector<short>(codes, codes + n));

  // below[i]: participants at sorted positions before i. A participant in the run
  // [from, to) has the mid-rank below[from] + (below[to] - below[from] + 1) / 2, so twice
  // its rank, below[from] + below[to] + 1, is an integer; rank sums stay exact.
  below.resize(n + 1);
  slotOf.resize(n);
  const uint32_t* order = g.order.data();
  uint32_t* b = below.data();
  uint8_t* slot = slotOf.data();
  unsigned outside = 0;
  uint32_t seen = 0;  // kept in a register: a chain through memory would stall
  for (size_t i = 0; i < n; ++i) {
    const int c = codes[order[i]];
    const unsigned s = static_cast<unsigned>(c + kSlotOffset);
    outside |= s >= static_cast<unsigned>(kSlots);
    slot[i] = static_cast<uint8_t>(s & (kSlots - 1));
    b[i] = seen;
    seen += c != 0;
  }
  b[n] = seen;
  if (outside) return kwStatisticPlain(g.values, std::vector<short>(codes, codes + n));
  return statFromSlots(g, slot, b, n);
}

KwStat kwStatRanked(const KwRankedGene& g, const PackedCodes& codes) {
  const size_t n = codes.size();
  if (codes.wide()) return kwStatRanked(g, codes.wideCodes(), n);
  // The slot of each class; a code outside the slots sends the marker to the reference.
  if (n != g.order.size() || g.plainOnly) return kwStatisticPlain(g.values, codes.unpack());
  const short* table = codes.table();
  uint8_t slotOfClass[4];
  for (int k = 0; k < 4; ++k) {
    const unsigned s = static_cast<unsigned>(table[k] + kSlotOffset);
    if (s >= static_cast<unsigned>(kSlots)) return kwStatisticPlain(g.values, codes.unpack());
    slotOfClass[k] = static_cast<uint8_t>(s);
  }
  below.resize(n + 1);
  slotOf.resize(n);
  const uint32_t* order = g.order.data();
  const uint8_t* bytes = codes.bytes();
  uint32_t* b = below.data();
  uint8_t* slot = slotOf.data();
  uint32_t seen = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t o = order[i];
    const unsigned k = (bytes[o >> 2] >> ((o & 3) * 2)) & 3;
    slot[i] = slotOfClass[k];
    b[i] = seen;
    seen += k != 0;
  }
  b[n] = seen;
  return statFromSlots(g, slot, b, n);
}

}  // namespace tavix
