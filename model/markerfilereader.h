// Reads the binary located marker table (layout in model/markerfile.h). Every number,
// length and checksum is checked before use: a damaged or truncated file throws an Error
// ("Failed reading input file NAME (...)") naming the part that failed, never a wrong
// table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/codecounts.h"
#include "model/packedcodes.h"

namespace tavix {

// One marker as stored; id and chr view the block being read and the index.
struct MarkerRecord {
  std::string_view id, chr;
  int position = 0, locus = 0;
  PackedCodes codes;  // the caller may take them
  CodeCounts counts;  // of the codes
};

class MarkerFile {
 public:
  // A run of markers of one chromosome, as the index gives it.
  struct Block {
    std::string chr;
    uint64_t first = 0;  // table order of its first marker, from 0
    uint32_t count = 0;
    uint64_t offset = 0, size = 0;
    int32_t minPos = 0, maxPos = 0;
    uint64_t checksum = 0;
  };

  // Opens the table and checks its header, index and trailer.
  explicit MarkerFile(const std::string& path);
  ~MarkerFile();
  MarkerFile(const MarkerFile&) = delete;
  MarkerFile& operator=(const MarkerFile&) = delete;

  const std::string& path() const { return path_; }
  // The text table's header line as it stood.
  const std::string& headerLine() const { return header_; }
  size_t samples() const { return samples_; }
  uint64_t markers() const { return markers_; }
  const std::vector<Block>& blocks() const { return blocks_; }

  // Reads block b into buffer, checks it and calls fn for each of its markers in order
  // (fn returns false to stop; readBlock then returns false). With want, the markers it
  // rejects are passed over, their codes never built. The packed codes of a block share
  // one allocation, or into's bytes from intoOffset on (room for the block's markers).
  // Safe on several threads, each with its own buffer.
  bool readBlock(size_t b, std::string& buffer, const std::function<bool(MarkerRecord&)>& fn,
                 const std::function<bool(std::string_view, int)>* want = nullptr,
                 const PackedArena* into = nullptr, size_t intoOffset = 0) const;

 private:
  [[noreturn]] void fail(const std::string& reason) const;
  void readAt(uint64_t offset, size_t size, char* to, const char* what) const;
  std::string blockName(size_t b) const;

  std::string path_;
  int fd_ = -1;
  uint64_t fileSize_ = 0;
  std::string header_;
  size_t samples_ = 0;
  uint64_t markers_ = 0;
  std::vector<Block> blocks_;
};

}  // namespace tavix
