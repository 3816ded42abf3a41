// Buffered line reader: large block reads, lines handed out as views into the
// buffer (valid until the next call), no allocation per line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class LineReader {
 public:
  explicit LineReader(const std::string& path, size_t blockSize = 1 << 20);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // True when the file could be opened.
  bool isOpen() const { return file_ != nullptr; }

  // Next line without its '\n' (a '\r' before it stays); false at end of input.
  // A last line without a line feed is returned; nothing follows a final line feed.
  bool next(std::string_view& line);

  // 1-based number of the line last returned.
  long long lineNumber() const { return lineNumber_; }

  // True when reading failed (not merely reached the end).
  bool failed() const { return failed_; }

  const std::string& path() const { return path_; }

 private:
  bool fill();

  std::string path_;
  std::FILE* file_ = nullptr;
  std::vector<char> buf_;
  size_t begin_ = 0, end_ = 0;
  bool eof_ = false, failed_ = false;
  long long lineNumber_ = 0;
};
