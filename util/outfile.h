// The one way engines write an output file: opened before any work, written
// through a large buffer under a temporary name beside the target, and renamed into
// place only when complete, so that a stopped run leaves the old file or none. A name
// ending in ".gz" is written bgzip-compressed.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "util/compressed.h"

namespace tavix {

// True (after printing "ERROR: Output file OUT is the same file as input file IN.") when
// `output` already exists as one of the named inputs, which writing it would destroy.
bool outputClobbersInput(const std::string& output, std::initializer_list<std::string> inputs);

// As above for a list of inputs known at run time.
bool outputClobbersInput(const std::string& output, const std::vector<std::string>& inputs);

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
  // directly; a name ending in ".gz" is compressed, on `threads` threads when more than
  // the default); on failure prints "ERROR: Cannot open output file NAME for writing."
  // and returns false.
  bool open(const std::string& path, int threads = 0);

  // Starts a working file under its own name, created exclusively (an existing file
  // or link of that name is an error, never overwritten). After close() it stays, and
  // stays recorded for removal on a signal, until the caller removes it
  // (removeOwnedFile); on failure prints the open message and returns false.
  bool openExclusive(const std::string& path);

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

  // The first half of close(): flushes and closes the file without putting it in place;
  // on a failed write prints the message, drops the file and returns false.
  bool finish();

  // Puts every finished file in place at once, so that a run with several outputs
  // leaves all of them or none (a stop by a signal included); on failure prints the
  // message for the first file, drops all of them and returns false. Files never
  // opened are passed over.
  static bool commitAll(std::initializer_list<OutFile*> files);

  // Drops the unfinished file without reporting (for runs that end in an error).
  void discard();

  bool isOpen() const { return file_ != nullptr; }
  // The name of the file while it is being written (the target, for a device or a
  // working file).
  const std::string& writtenPath() const { return tempPath_.empty() ? target_ : tempPath_; }
  const std::string& path() const { return path_; }

 private:
  static constexpr size_t kFlushSize = 1 << 20;
  void flush();
  void reportFailure();

  std::string path_;
  std::string target_;    // where the finished file goes (path_ with links resolved)
  std::string tempPath_;  // empty when the target is written directly
  std::FILE* file_ = nullptr;
  bool exclusive_ = false;  // a working file written under its own name
  bool finished_ = false;   // closed, waiting to be put in place
  std::string buf_;
  bool failed_ = false;
  BgzfWriter gz_;  // open when the output is compressed
};

}  // namespace tavix
