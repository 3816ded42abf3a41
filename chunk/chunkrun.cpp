/*
 * Checks a run's chunk options and, once its result table is finished, writes the chunk's side
 * record and its console summary. checkChunkSettings comes before mapping: it passes ordinary runs
 * and, for a chunk run, rejects out-of-range numbers and a side path that is one of the inputs.
 * finishChunk copies the chunk numbers and gene range into a ChunkSide, fingerprints the inputs
 * and settings, then measures the table and writes the side file into `side` without putting
 * either in place.
 */
#include "chunk/chunkrun.h"

#include <cstdio>
#include <string>

#include "chunk/chunkside.h"
#include "util/console.h"
#include "util/error.h"
#include "util/outfile.h"

namespace tavix {

bool checkChunkSettings(const ChunkSettings& c, const std::string& table) {
  if (!c.active()) return true;
  // Valid numbers still fail when TABLE.chunk would be written over one of the run's input files.
  if (c.nchunks >= 1 && c.nchunks <= kMaxChunks && c.chunk >= 1 && c.chunk <= c.nchunks)
    return !outputClobbersInput(chunkSidePath(table), c.inputs);
  consoleLine(errorText("-chunk " + std::to_string(c.chunk) + " -nchunks " +
                        std::to_string(c.nchunks) + " is no chunk: give -nchunks N from 1 to " +
                        std::to_string(kMaxChunks) + " and -chunk K from 1 to N."));
  return false;
}

bool finishChunk(const ChunkSettings& c, const std::string& command, const OutFile& table,
                 GeneRange genes, size_t totalGenes, const TestCounts* counted, OutFile& side,
                 std::string& figures) {
  ChunkSide record;
  record.command = command;
  record.chunk = c.chunk;
  record.nchunks = c.nchunks;
  record.genesBegin = genes.begin;
  record.genesEnd = genes.end;
  record.genesTotal = totalGenes;
  if (counted) {
    record.tests = counted->tests;
    record.failed = counted->failed;
  }
  // The table is measured at writtenPath, its unfinished copy, while the side file takes the final
  // path's name; the tests are counted from the table only when the engine passed no counts.
  if (!runFingerprint(command, c.inputs, c.settings, record.fingerprint) ||
      !writeChunkSideInto(table.writtenPath(), chunkSidePath(table.path()), record,
                          counted == nullptr, side))
    return false;
  // Genes are shown 1-based: the range [0, 40) prints as "genes 1 to 40", and an empty range
  // prints "no genes".
  const std::string which = genes.end > genes.begin ? "genes " + std::to_string(genes.begin + 1) +
                                                          " to " + std::to_string(genes.end)
                                                    : std::string("no genes");
  figures = "Chunk " + std::to_string(c.chunk) + " of " + std::to_string(c.nchunks) + ": " + which +
            " of " + std::to_string(totalGenes) + ", " + std::to_string(record.tests) + " tests, " +
            std::to_string(record.failed) + " failed tests\nChunk record stored in " +
            chunkSidePath(table.path()) + "\n";
  return true;
}

}  // namespace tavix
