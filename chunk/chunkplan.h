// Splitting a mapping run into chunks: contiguous blocks of genes, in the order the
// engine visits them, holding about equal numbers of tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavix {

// Genes [begin, end) of the visiting order.
struct GeneRange {
  size_t begin = 0;
  size_t end = 0;
  bool operator==(const GeneRange&) const = default;
};

// The n + 1 bounds of n chunks over genes weighted by tests: chunk k (0-based) holds
// genes [bounds[k], bounds[k+1]). A gene goes to the chunk that holds the middle of its
// tests on the running total, so every gene lies in exactly one chunk, also when n
// exceeds the number of genes (the surplus chunks are empty). Without any test the
// genes themselves are shared out. Requires n >= 1.
std::vector<size_t> chunkBounds(const std::vector<uint64_t>& tests, int n);

// Chunk k of n (1-based) of chunkBounds.
GeneRange chunkGenes(const std::vector<uint64_t>& tests, int k, int n);

}  // namespace tavix
