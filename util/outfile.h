// The one way engines write an output file: opened before any work, written
// through a large buffer under a temporary name beside the target, and renamed into
// place only when complete, so that a stopped run leaves the old file or none. A name
// ending in ".gz" is written bgzip-compressed.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "util/compressed.h"

// True (after printing "ERROR: Output file OUT is the same file as input file IN.") when
// `output` already exists as one of the named inputs, which writing it would destroy.
bool outputClobbersInput(const std::string& output, std::initializer_list<std::string> inputs);

// True when both names exist and are one file (also through a link).
bool sameExistingFile(const std::string& a, const std::string& b);

class OutFile {
 public:
  OutFile() = default;
  // An output that was opened but not closed successfully is dropped.
  ~OutFile();
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;

  // Starts the file (a target that is no regular file, such as a device, is written
  // directly; a name ending in ".gz" is compressed); on failure prints "ERROR: Cannot
  // open output file NAME for writing." and returns false.
  bool open(const std::string& path);

  // Buffer to append text to directly; call flushIfFull() after each row.
  std::string& buf() { return buf_; }
  void flushIfFull() {
    if (buf_.size() >= kFlushSize) flush();
  }
  void write(std::string_view s) {
    buf_.append(s);
    flushIfFull();
  }

  // Flushes, closes and puts the file in place; on a failed write, close or rename
  // prints "ERROR: Failed writing output file NAME.", leaves the target as it was and
  // returns false.
  bool close();

  // Drops the unfinished file without reporting (for runs that end in an error).
  void discard();

  bool isOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  static constexpr size_t kFlushSize = 1 << 20;
  void flush();

  std::string path_;
  std::string target_;    // where the finished file goes (path_ with links resolved)
  std::string tempPath_;  // empty when the target is written directly
  std::FILE* file_ = nullptr;
  std::string buf_;
  bool failed_ = false;
  BgzfWriter gz_;  // open when the output is compressed
};
