#include "util/outfile.h"

#include <cstdio>
#include <iostream>

#include <sys/stat.h>

OutFile::~OutFile() { discard(); }

bool OutFile::open(const std::string& path) {
  discard();
  path_ = path;
  failed_ = false;
  buf_.clear();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    std::cout << "ERROR: Cannot open output file " << path << " for writing." << std::endl;
    return false;
  }
  struct stat st;
  removable_ = fstat(fileno(file_), &st) == 0 && S_ISREG(st.st_mode);
  buf_.reserve(kFlushSize + (kFlushSize >> 2));
  return true;
}

void OutFile::flush() {
  if (!file_ || buf_.empty()) return;
  if (!failed_ && std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size()) failed_ = true;
  buf_.clear();
}

bool OutFile::close() {
  if (!file_) return false;
  flush();
  if (std::fflush(file_) != 0 || std::ferror(file_)) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_) {
    if (removable_) std::remove(path_.c_str());
    std::cout << "ERROR: Failed writing output file " << path_ << "." << std::endl;
    return false;
  }
  return true;
}

void OutFile::discard() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  buf_.clear();
  if (removable_) std::remove(path_.c_str());
}
