#include "mapping/chunkrun.h"

#include <cstdio>
#include <iostream>

#include "mapping/chunkside.h"

namespace tavix {

bool checkChunkSettings(const ChunkSettings& c) {
  if (!c.active() ||
      (c.nchunks >= 1 && c.nchunks <= kMaxChunks && c.chunk >= 1 && c.chunk <= c.nchunks))
    return true;
  std::cout << "ERROR: -chunk " << c.chunk << " -nchunks " << c.nchunks
            << " is no chunk: give -nchunks N from 1 to " << kMaxChunks
            << " and -chunk K from 1 to N." << std::endl;
  return false;
}

bool finishChunk(const ChunkSettings& c, const std::string& command, const std::string& table,
                 GeneRange genes, size_t totalGenes) {
  ChunkSide side;
  side.command = command;
  side.chunk = c.chunk;
  side.nchunks = c.nchunks;
  side.genesBegin = genes.begin;
  side.genesEnd = genes.end;
  side.genesTotal = totalGenes;
  if (!runFingerprint(command, c.inputs, c.settings, side.fingerprint) ||
      !writeChunkSide(table, side)) {
    std::remove(table.c_str());
    return false;
  }
  std::cout << "Chunk " << c.chunk << " of " << c.nchunks << ": ";
  if (genes.end > genes.begin)
    std::cout << "genes " << genes.begin + 1 << " to " << genes.end;
  else
    std::cout << "no genes";
  std::cout << " of " << totalGenes << ", " << side.tests << " tests, " << side.failed
            << " failed tests\n"
            << "Chunk record stored in " << chunkSidePath(table) << "\n";
  return true;
}

}  // namespace tavix
