// The side file of a chunk's result table: what merge needs to join chunks safely.
// It is written after the table is closed, so a chunk killed before the end leaves no
// side file, or one whose size and checksum no longer match the table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/outfile.h"

namespace tavix {

struct ChunkSide {
  std::string command;  // the mapping command that wrote the table
  int chunk = 1;        // 1-based
  int nchunks = 1;
  uint64_t genesBegin = 0, genesEnd = 0, genesTotal = 0;  // the chunk's genes [begin, end)
  uint64_t tests = 0;   // pairs with a p-value of at least 0 (what the corrections count)
  uint64_t failed = 0;  // pairs whose test failed (-1)
  uint64_t rows = 0;    // rows written
  uint64_t tableBytes = 0;
  uint64_t tableChecksum = 0;
  uint64_t fingerprint = 0;  // inputs and result-changing options, see runFingerprint
  bool operator==(const ChunkSide&) const = default;
};

// TABLE.chunk.
std::string chunkSidePath(const std::string& table);

// True when the table's first bytes say it is compressed: its rows are read
// decompressed, its size and checksum stay those of the file's bytes.
bool tableIsCompressed(const std::string& table);

// Size, checksum, rows, and the tests and failed tests among the rows' last fields (the
// field the corrections read) of a result table; false when it cannot be read.
bool measureTable(const std::string& table, ChunkSide& side);

// Measures the closed table into side (keeping side's test counts when countTests is
// false: a thresholded table holds fewer rows than tests), then writes its side file;
// false after a printed error.
bool writeChunkSide(const std::string& table, ChunkSide& side, bool countTests = true);

// writeChunkSide for a table not yet in place: measures the file `measured` (the
// table's unfinished copy) and writes the side file into `out`, opened on `sidePath`
// and finished (OutFile::finish) for the caller to put in place with the table.
bool writeChunkSideInto(const std::string& measured, const std::string& sidePath, ChunkSide& side,
                        bool countTests, OutFile& out);

// Reads a side file; false with a message naming the file and line (no "ERROR: ").
bool readChunkSide(const std::string& path, ChunkSide& side, std::string& error);

// Fingerprint of a run: the command, the contents of its input files (not their names)
// and the settings text; false after a printed error when an input cannot be read.
bool runFingerprint(const std::string& command, const std::vector<std::string>& inputs,
                    const std::string& settings, uint64_t& fingerprint);

}  // namespace tavix
