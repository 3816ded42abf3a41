// A mapping run as chunk K of N: which genes it maps, and the record it leaves for
// merge beside its result table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chunk/chunkplan.h"
#include "util/outfile.h"

namespace tavix {

struct ChunkSettings {
  int chunk = 0;  // 1-based; 0 together with nchunks 0: an ordinary run
  int nchunks = 0;
  std::vector<std::string> inputs;  // files whose contents the fingerprint covers
  std::string settings;             // the values of the options that change results
  bool active() const { return chunk != 0 || nchunks != 0; }
};

// Largest number of chunks: far beyond any cluster, small enough for any count.
constexpr int kMaxChunks = 1000000;

// True for an ordinary run, or for 1 <= chunk <= nchunks <= kMaxChunks when the side
// file of `table` is none of the inputs; otherwise prints an error line.
bool checkChunkSettings(const ChunkSettings& c, const std::string& table);

// The genes of this run among `genes` in visiting order; tests() gives the tests per
// gene and is called only when there is more than one chunk.
template <typename Tests>
GeneRange runGenes(const ChunkSettings& c, size_t genes, Tests tests) {
  if (!c.active() || c.nchunks == 1) return {0, genes};
  return chunkGenes(tests(), c.chunk, c.nchunks);
}

// Tests and failed tests an engine counted itself (a thresholded table holds only some).
struct TestCounts {
  uint64_t tests = 0;
  uint64_t failed = 0;
};

// After the table is finished (OutFile::finish): writes its side file into `side`,
// finished too, so that the caller puts both in place together (OutFile::commitAll),
// and sets `figures` to the chunk's console lines; false after a printed error. The
// tests are counted in the table unless `counted` gives them.
bool finishChunk(const ChunkSettings& c, const std::string& command, const OutFile& table,
                 GeneRange genes, size_t totalGenes, const TestCounts* counted, OutFile& side,
                 std::string& figures);

}  // namespace tavix
