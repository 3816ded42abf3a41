#include "stats/valueorder.h"

#include <algorithm>
#include <cstring>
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
  // Stable byte passes from the lowest byte up, starting in index order: equal keys keep
  // their index order. A pass whose byte is the same in every key is skipped.
  thread_local std::vector<uint64_t> keyBuf[2];
  thread_local std::vector<uint32_t> indexBuf[2];
  for (int b = 0; b < 2; ++b) {
    keyBuf[b].resize(n);
    indexBuf[b].resize(n);
  }
  uint32_t count[8][256];
  std::memset(count, 0, sizeof count);
  uint64_t* key = keyBuf[0].data();
  uint32_t* index = indexBuf[0].data();
  for (size_t i = 0; i < n; ++i) {
    const uint64_t k = orderKey(v[i]);
    key[i] = k;
    index[i] = static_cast<uint32_t>(i);
    for (int d = 0; d < 8; ++d) ++count[d][(k >> (8 * d)) & 0xff];
  }
  uint64_t* keyTo = keyBuf[1].data();
  uint32_t* indexTo = indexBuf[1].data();
  for (int d = 0; d < 8; ++d) {
    uint32_t* c = count[d];
    if (c[key[0] >> (8 * d) & 0xff] == n) continue;
    uint32_t sum = 0;
    for (int j = 0; j < 256; ++j) {
      const uint32_t here = c[j];
      c[j] = sum;
      sum += here;
    }
    for (size_t i = 0; i < n; ++i) {
      const uint32_t at = c[key[i] >> (8 * d) & 0xff]++;
      keyTo[at] = key[i];
      indexTo[at] = index[i];
    }
    std::swap(key, keyTo);
    std::swap(index, indexTo);
  }
  std::memcpy(order, index, n * sizeof(uint32_t));
}

}  // namespace tavix
