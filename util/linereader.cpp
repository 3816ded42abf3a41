#include "util/linereader.h"

#include <cstring>

LineReader::LineReader(const std::string& path, size_t blockSize)
    : path_(path), buf_(blockSize < 16 ? 16 : blockSize) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) eof_ = true;
}

LineReader::~LineReader() {
  if (file_) std::fclose(file_);
}

bool LineReader::fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);  // a line longer than the buffer
  size_t got = std::fread(buf_.data() + end_, 1, buf_.size() - end_, file_);
  end_ += got;
  if (got == 0) {
    eof_ = true;
    if (std::ferror(file_)) failed_ = true;
    return false;
  }
  return true;
}

bool LineReader::next(std::string_view& line) {
  size_t scanFrom = begin_;
  for (;;) {
    const char* p = static_cast<const char*>(
        std::memchr(buf_.data() + scanFrom, '\n', end_ - scanFrom));
    if (p) {
      size_t pos = static_cast<size_t>(p - buf_.data());
      line = std::string_view(buf_.data() + begin_, pos - begin_);
      begin_ = pos + 1;
      ++lineNumber_;
      return true;
    }
    size_t scanned = end_ - begin_;
    if (!fill()) {
      if (begin_ < end_) {
        line = std::string_view(buf_.data() + begin_, end_ - begin_);
        begin_ = end_;
        ++lineNumber_;
        return true;
      }
      return false;
    }
    scanFrom = begin_ + scanned;
  }
}
