// Writes the binary located marker table (layout in model/markerfile.h) onto an output
// file, block by block, with the index and trailer at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/packedcodes.h"
#include "util/hash64.h"
#include "util/outfile.h"

namespace tavix {

// Throws an Error when a binary table would be named for compression (".gz"): it is
// written as it is, so the name would mislead.
void checkBinaryOutputName(const std::string& path);

class MarkerFileWriter {
 public:
  // Starts the table on an open output: the text table's header line as it stands and
  // the number of codes every marker carries.
  void begin(OutFile& out, std::string_view headerLine, size_t samples);
  // Appends one marker; its codes number `samples`.
  void add(std::string_view id, std::string_view chr, int position, int locus,
           const PackedCodes& codes);
  // Writes the index and trailer; the output is then ready to close.
  void finish();

 private:
  void append(std::string_view bytes);
  void closeBlock();

  OutFile* out_ = nullptr;
  size_t samples_ = 0;
  uint64_t offset_ = 0;   // bytes written so far
  uint64_t markers_ = 0;  // markers written so far
  std::string record_;
  std::string index_;  // entries of the closed blocks
  uint32_t blocks_ = 0;
  // The open block.
  std::string chr_;
  uint64_t blockFirst_ = 0, blockOffset_ = 0;
  uint32_t blockCount_ = 0;
  int32_t minPos_ = 0, maxPos_ = 0;
  Hash64 blockHash_;
};

}  // namespace tavix
