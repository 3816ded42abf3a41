// The one way engines write an output file: opened before any work, written
// through a large buffer, and reported (and removed) when it cannot be completed.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

// True (after printing "ERROR: Output file OUT is the same file as input file IN.") when
// `output` already exists as one of the named inputs, which writing it would destroy.
bool outputClobbersInput(const std::string& output, std::initializer_list<std::string> inputs);

class OutFile {
 public:
  OutFile() = default;
  // An output that was opened but not closed successfully is removed.
  ~OutFile();
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;

  // Creates or truncates the file; on failure prints
  // "ERROR: Cannot open output file NAME for writing." and returns false.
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

  // Flushes and closes; on a failed write or close prints
  // "ERROR: Failed writing output file NAME.", removes the file and returns false.
  bool close();

  // Closes and removes the file without reporting (for runs that end in an error).
  void discard();

  bool isOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  static constexpr size_t kFlushSize = 1 << 20;
  void flush();

  std::string path_;
  std::FILE* file_ = nullptr;
  std::string buf_;
  bool failed_ = false;
  bool removable_ = false;  // only a regular file is ever removed
};
