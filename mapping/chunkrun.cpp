/*
 * Validates the chunk options and, after a chunk has run, stores its side record: the command,
 * chunk number, gene range, test counts and a fingerprint of the inputs and settings.
 * checkChunkSettings reports impossible -chunk/-nchunks values and returns false. finishChunk
 * fills a ChunkSide, writes it for the result table and prints a summary. It deletes the table
 * when the fingerprint or the record cannot be made.
 */
#include "mapping/chunkrun.h"

#include <cstdio>
#include <string>

#include "mapping/chunkside.h"
#include "util/console.h"

namespace tavix {

bool checkChunkSettings(const ChunkSettings& c) {
  // Inactive settings pass unchecked; otherwise 1 <= chunk <= nchunks <= kMaxChunks must hold, so
  // chunk 3 of nchunks 2 fails.
  if (!c.active() ||
      (c.nchunks >= 1 && c.nchunks <= kMaxChunks && c.chunk >= 1 && c.chunk <= c.nchunks))
    return true;
  consoleLine("ERROR: -chunk " + std::to_string(c.chunk) + " -nchunks " +
              std::to_string(c.nchunks) + " is no chunk: give -nchunks N from 1 to " +
              std::to_string(kMaxChunks) + " and -chunk K from 1 to N.");
  return false;
}

bool finishChunk(const ChunkSettings& c, const std::string& command, const std::string& table,
                 GeneRange genes, size_t totalGenes, const TestCounts* counted) {
  ChunkSide side;
  side.command = command;
  side.chunk = c.chunk;
  side.nchunks = c.nchunks;
  side.genesBegin = genes.begin;
  side.genesEnd = genes.end;
  side.genesTotal = totalGenes;
  // Without counts, tests and failed keep the values ChunkSide starts with, and counted == nullptr
  // is handed on to writeChunkSide.
  if (counted) {
    side.tests = counted->tests;
    side.failed = counted->failed;
  }
  if (!runFingerprint(command, c.inputs, c.settings, side.fingerprint) ||
      !writeChunkSide(table, side, counted == nullptr)) {
    // When either step fails the result table is deleted and false is returned.
    std::remove(table.c_str());
    return false;
  }
  // The gene range is 0-based and half-open but printed 1-based and inclusive: begin 0, end 50
  // prints "genes 1 to 50", and an empty range prints "no genes".
  const std::string which = genes.end > genes.begin ? "genes " + std::to_string(genes.begin + 1) +
                                                          " to " + std::to_string(genes.end)
                                                    : std::string("no genes");
  consoleText("Chunk " + std::to_string(c.chunk) + " of " + std::to_string(c.nchunks) + ": " +
              which + " of " + std::to_string(totalGenes) + ", " + std::to_string(side.tests) +
              " tests, " + std::to_string(side.failed) + " failed tests\nChunk record stored in " +
              chunkSidePath(table) + "\n");
  return true;
}

}  // namespace tavix
