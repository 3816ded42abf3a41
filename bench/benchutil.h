// Small helpers shared by the benchmark programs.
#pragma once

#include <sys/stat.h>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>

#include "util/console.h"

namespace tavix {

namespace benchutil {

// True when the path exists.
inline bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Discards what the engine prints while it is timed.
class NullBuf : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Silences the console for its lifetime.
struct Quiet {
  NullBuf null;
  std::ostream sink{&null};
  std::ostream& saved = redirectConsole(sink);
  ~Quiet() { redirectConsole(saved); }
};

// Number of line feeds in a file (rows of a table written without a final line feed).
inline long long countRows(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  long long rows = 0;
  char buf[1 << 16];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
    for (size_t i = 0; i < got; ++i) rows += buf[i] == '\n';
  std::fclose(f);
  return rows;
}

}  // namespace benchutil

}  // namespace tavix
