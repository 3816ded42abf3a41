/*
 * Reads a file as lines from one growable buffer. The first eight bytes decide whether it is read
 * through stdio or decompressed through htslib's BGZF. begin_ and end_ bound the unconsumed bytes.
 * next scans them for a line feed and calls fill when none is found; fill moves the rest to the
 * front, doubles a full buffer and appends another read. eof_ stays set once fill or fail sets it.
 */
#include "util/linereader.h"

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <htslib/bgzf.h>

#include "util/compressed.h"

namespace tavix {

LineReader::LineReader(const std::string& path, size_t blockSize)
    : path_(path), buf_(blockSize < 16 ? 16 : blockSize) {
  // eof_ stays true unless a reader is set up, so next on an unopened or refused file returns
  // false without reading.
  eof_ = true;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  opened_ = true;
  char magic[8];
  // pread reads at offset 0 without moving the file position, so the chosen reader still starts at
  // the first byte.
  const ssize_t got = ::pread(fd, magic, sizeof magic, 0);
  const std::string_view first(magic, got > 0 ? static_cast<size_t>(got) : 0);
  switch (detectCompression(first)) {
    case Compression::kGzip: {
      std::string reason;
      bgzf_ = openBgzfReader(fd, reason);
      if (!bgzf_) {
        fail(reason);
        return;
      }
      break;
    }
    case Compression::kOther:
      ::close(fd);
      // The file did open, so isOpen stays true while failed() reports the refusal with its
      // reason.
      fail(refusedCompressionReason(first));
      return;
    case Compression::kNone:
      file_ = ::fdopen(fd, "rb");
      if (!file_) {
        ::close(fd);
        fail("");
        return;
      }
      break;
  }
  eof_ = false;
}

LineReader::~LineReader() {
  if (file_) std::fclose(file_);
  if (bgzf_) bgzf_close(bgzf_);
}

void LineReader::fail(std::string reason) {
  failed_ = true;
  eof_ = true;
  reason_ = std::move(reason);
}

bool LineReader::fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // After compacting, the buffer can only be full when it holds one unfinished line; doubling it,
  // for example from 16 to 32 bytes, makes room to read on.
  if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);  // a line longer than the buffer
  size_t got;
  if (bgzf_) {
    const ssize_t n = bgzf_read(bgzf_, buf_.data() + end_, buf_.size() - end_);
    // A zero or negative result may still be a truncated or corrupt stream; bgzfReadProblem
    // decides, and an empty answer means a clean end.
    const std::string problem = n > 0 ? std::string() : bgzfReadProblem(bgzf_, n);
    if (!problem.empty()) {
      fail(problem);
      return false;
    }
    got = n > 0 ? static_cast<size_t>(n) : 0;
  } else {
    got = std::fread(buf_.data() + end_, 1, buf_.size() - end_, file_);
    // A plain read error sets failed_ with an empty reason; eof_ is set below.
    if (got == 0 && std::ferror(file_)) failed_ = true;
  }
  end_ += got;
  if (got == 0) {
    eof_ = true;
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
      // A failed read hands out no partial last line.
      if (begin_ < end_ && !failed_) {
        line = std::string_view(buf_.data() + begin_, end_ - begin_);
        begin_ = end_;
        ++lineNumber_;
        return true;
      }
      return false;
    }
    // fill moved the unconsumed bytes to offset 0, so scanning resumes after the part already
    // searched. Ten unscanned bytes at begin_ 30 resume at 10.
    scanFrom = begin_ + scanned;
  }
}

}  // namespace tavix
