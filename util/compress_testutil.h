// Test helpers: gzip and BGZF images of a text, made in memory.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <htslib/bgzf.h>
#include <unistd.h>

namespace tavix {

// One gzip member (not BGZF) holding text.
inline std::string gzipBytes(const std::string& text) {
  z_stream z{};
  // 15 + 16: zlib window with a gzip wrapper.
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, text.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Path of a file of this test process under the test temporary folder: the tests of
// one program run as separate processes at once and share that folder.
inline std::string tempPath(const std::string& name) {
  return testing::TempDir() + std::to_string(::getpid()) + "_" + name;
}

// Writes bytes to a file under the test temporary folder and returns its path.
inline std::string writeTempBytes(const std::string& name, const std::string& bytes) {
  const std::string path = tempPath(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A BGZF file holding text, with its end-of-file block.
inline std::string bgzfBytes(const std::string& text) {
  const std::string path = tempPath("bgzf_image.gz");
  BGZF* f = bgzf_open(path.c_str(), "w");
  EXPECT_NE(f, nullptr);
  EXPECT_EQ(bgzf_write(f, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  EXPECT_EQ(bgzf_close(f), 0);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return bytes;
}

}  // namespace tavix
