#include "chunk/chunkplan.h"

namespace tavix {

std::vector<size_t> chunkBounds(const std::vector<uint64_t>& tests, int n) {
  using u128 = unsigned __int128;
  u128 total = 0;
  for (uint64_t t : tests) total += t;
  const bool byGenes = total == 0;  // nothing to balance: share the genes out
  if (byGenes) total = tests.size();
  std::vector<size_t> bounds(static_cast<size_t>(n) + 1, tests.size());
  bounds[0] = 0;
  // Gene i belongs to chunk floor(n * (2 * before + own) / (2 * total)), clamped: a
  // monotone rule, so the chunks are contiguous and cover every gene once.
  size_t chunk = 0;
  u128 before = 0;
  for (size_t i = 0; i < tests.size(); ++i) {
    const u128 own = byGenes ? 1 : tests[i];
    size_t c = static_cast<size_t>(static_cast<u128>(n) * (2 * before + own) / (2 * total));
    if (c >= static_cast<size_t>(n)) c = static_cast<size_t>(n) - 1;
    while (chunk < c) bounds[++chunk] = i;
    before += own;
  }
  return bounds;
}

GeneRange chunkGenes(const std::vector<uint64_t>& tests, int k, int n) {
  const std::vector<size_t> b = chunkBounds(tests, n);
  return {b[static_cast<size_t>(k) - 1], b[static_cast<size_t>(k)]};
}

}  // namespace tavix
