// Buffered line reader: large block reads, lines handed out as views into the
// buffer (valid until the next call), no allocation per line. A gzip or bgzip file,
// recognised by its first bytes, is read decompressed.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

typedef struct BGZF BGZF;

namespace tavix {

class LineReader {
 public:
  explicit LineReader(const std::string& path, size_t blockSize = 1 << 20);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // True when the file could be opened.
  bool isOpen() const { return opened_; }

  // Next line without its '\n' (a '\r' before it stays); false at end of input.
  // A last line without a line feed is returned; nothing follows a final line feed.
  bool next(std::string_view& line);

  // 1-based number of the line last returned.
  long long lineNumber() const { return lineNumber_; }

  // True when reading failed (not merely reached the end), also when a compressed
  // file turned out corrupt or truncated.
  bool failed() const { return failed_; }

  // Why reading failed, for the error line; empty for a plain read error.
  const std::string& failureReason() const { return reason_; }

  const std::string& path() const { return path_; }

 private:
  bool fill();
  void fail(std::string reason);

  std::string path_;
  std::FILE* file_ = nullptr;
  BGZF* bgzf_ = nullptr;
  bool opened_ = false;
  std::vector<char> buf_;
  size_t begin_ = 0, end_ = 0;
  bool eof_ = false, failed_ = false;
  std::string reason_;
  long long lineNumber_ = 0;
};

}  // namespace tavix
