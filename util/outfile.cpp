#include "util/outfile.h"

#include <cstdio>
#include <iostream>

#include <sys/stat.h>

bool outputClobbersInput(const std::string& output, std::initializer_list<std::string> inputs) {
  struct stat out;
  if (output.empty() || stat(output.c_str(), &out) != 0) return false;
  for (const std::string& in : inputs) {
    struct stat st;
    if (in.empty() || stat(in.c_str(), &st) != 0) continue;
    if (st.st_dev == out.st_dev && st.st_ino == out.st_ino) {
      std::cout << "ERROR: Output file " << output << " is the same file as input file " << in
                << "." << std::endl;
      return true;
    }
  }
  return false;
}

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
