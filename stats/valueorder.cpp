#include "stats/valueorder.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace tavix {

namespace {

// Below this many values the comparison sort wins over the radix passes.
constexpr size_t kRadixFrom = 96;

// A key whose unsigned order is the order of v, with -0.0 equal to +0.0.
inline uint64_t orderKey(double v) {
  if (v == 0) v = 0;
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return (b >> 63) ? ~b : (b | (uint64_t{1} << 63));
}

// Runs of one float key longer than this are sorted rather than inserted.
constexpr size_t kLongRun = 32;

// The same for v rounded to float (beyond its range, infinite): this order never
// contradicts the order of v.
inline uint32_t floatKey(double v) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  float f = v > FLT_MAX ? kInf : v < -FLT_MAX ? -kInf : static_cast<float>(v);
  if (f == 0) f = 0;
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return (b >> 31) ? ~b : (b | (uint32_t{1} << 31));
}

}  // namespace

void valueOrderPlain(const double* v, size_t n, uint32_t* order) {
  // Sorting (value, index) pairs keeps the comparisons in the cache.
  thread_local std::vector<std::pair<double, uint32_t>> keyed;
  keyed.resize(n);
  for (size_t i = 0; i < n; ++i) keyed[i] = {v[i], static_cast<uint32_t>(i)};
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < n; ++i) order[i] = keyed[i].second;
}

void valueOrder(const double* v, size_t n, uint32_t* order) {
  if (n < kRadixFrom) return valueOrderPlain(v, n, order);
  // Rounding to float never reverses two values, so the values are first put in order by
  // their float key with the index below it (four stable byte passes over one word each);
  // then each run of one float key holding unequal doubles is put right by insertion.
  thread_local std::vector<uint64_t> buf[2];
  buf[0].resize(n);
  buf[1].resize(n);
  uint64_t* entry = buf[0].data();
  uint64_t* to = buf[1].data();
  uint32_t count[4][256];
  std::memset(count, 0, sizeof count);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t k = floatKey(v[i]);
    entry[i] = (uint64_t{k} << 32) | i;
    for (int d = 0; d < 4; ++d) ++count[d][(k >> (8 * d)) & 0xff];
  }
  for (int d = 0; d < 4; ++d) {
    const int shift = 32 + 8 * d;
    uint32_t* c = count[d];
    if (c[(entry[0] >> shift) & 0xff] == n) continue;
    uint32_t sum = 0;
    for (int j = 0; j < 256; ++j) {
      const uint32_t here = c[j];
      c[j] = sum;
      sum += here;
    }
    for (size_t i = 0; i < n; ++i) to[c[(entry[i] >> shift) & 0xff]++] = entry[i];
    std::swap(entry, to);
  }
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(entry[i]);
  for (size_t from = 0; from < n;) {
    size_t end = from + 1;
    bool unequal = false;
    while (end < n && (entry[end] >> 32) == (entry[from] >> 32)) {
      unequal |= v[order[end]] != v[order[from]];
      ++end;
    }
    if (unequal && end - from > kLongRun) {
      thread_local std::vector<std::pair<uint64_t, uint32_t>> keyed;
      keyed.resize(end - from);
      for (size_t i = from; i < end; ++i) keyed[i - from] = {orderKey(v[order[i]]), order[i]};
      std::sort(keyed.begin(), keyed.end());
      for (size_t i = from; i < end; ++i) order[i] = keyed[i - from].second;
    } else if (unequal) {
      // Stable insertion by the double's key: equal values keep ascending index.
      for (size_t i = from + 1; i < end; ++i) {
        const uint32_t x = order[i];
        const uint64_t k = orderKey(v[x]);
        size_t j = i;
        for (; j > from && orderKey(v[order[j - 1]]) > k; --j) order[j] = order[j - 1];
        order[j] = x;
      }
    }
    from = end;
  }
}

}  // namespace tavix
