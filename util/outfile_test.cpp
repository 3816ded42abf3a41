#include "util/outfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

#include <unistd.h>

#include "util/capture_testutil.h"
#include "util/filename.h"
#include "util/linereader.h"

namespace tavix {

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(OutFile, WritesEverythingOnClose) {
  const std::string path = testing::TempDir() + "out_ok.txt";
  OutFile out;
  ASSERT_TRUE(out.open(path));
  std::string expected = "Header";
  out.write("Header");
  for (int i = 0; i < 300000; ++i) {  // several flushes
    out.buf() += "\nrow\t";
    out.buf() += std::to_string(i);
    out.flushIfFull();
    expected += "\nrow\t" + std::to_string(i);
  }
  EXPECT_TRUE(out.close());
  EXPECT_EQ(slurp(path), expected);
  std::remove(path.c_str());
}

// A name ending in ".gz" gets a bgzip file that reads back as the text; any other
// name gets the text itself.
TEST(OutFile, GzNamesAreWrittenCompressed) {
  std::string text = "Header";
  for (int i = 0; i < 300000; ++i) text += "\nrow\t" + std::to_string(i);
  for (const char* name : {"out_z.res.gz", "out_z.gz.txt"}) {
    const std::string path = testing::TempDir() + name;
    OutFile out;
    ASSERT_TRUE(out.open(path));
    for (size_t at = 0; at < text.size(); at += 1000) {
      out.buf().append(text, at, 1000);
      out.flushIfFull();
    }
    EXPECT_TRUE(out.close());
    const std::string bytes = slurp(path);
    const bool compressed = std::string(name).ends_with(".gz");
    EXPECT_EQ(bytes.substr(0, 2) == "\x1f\x8b", compressed) << name;
    if (!compressed) {
      EXPECT_EQ(bytes, text);
      continue;
    }
    EXPECT_LT(bytes.size(), text.size() / 2);
    LineReader in(path);
    std::string back;
    std::string_view line;
    while (in.next(line)) {
      if (!back.empty()) back += '\n';
      back.append(line);
    }
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(back, text);
    std::remove(path.c_str());
  }
}

TEST(OutFile, CannotOpenIsReported) {
  const std::string path = testing::TempDir() + "no_such_dir/x.res";
  OutFile out;
  std::string msg = captureCout([&] { EXPECT_FALSE(out.open(path)); });
  EXPECT_EQ(msg, "ERROR: Cannot open output file " + path + " for writing.\n");
}

TEST(OutFile, UnfinishedOutputIsRemoved) {
  const std::string path = testing::TempDir() + "out_partial.txt";
  try {
    OutFile out;
    ASSERT_TRUE(out.open(path));
    out.write("partial");
    throw std::runtime_error("boom");
  } catch (const std::runtime_error&) {}
  EXPECT_FALSE(fileExists(path));
  OutFile out;
  ASSERT_TRUE(out.open(path));
  out.discard();
  EXPECT_FALSE(fileExists(path));
}

TEST(OutFile, FailedWriteIsReported) {
  // /dev/full accepts the open and fails every write; it is not a regular file,
  // so it must not be removed either.
  if (!fileExists("/dev/full")) GTEST_SKIP();
  OutFile out;
  ASSERT_TRUE(out.open("/dev/full"));
  out.write("data");
  std::string msg = captureCout([&] { EXPECT_FALSE(out.close()); });
  EXPECT_EQ(msg, "ERROR: Failed writing output file /dev/full.\n");
  EXPECT_TRUE(fileExists("/dev/full"));

  // The same through the compressor.
  const std::string link = testing::TempDir() + "full_link.res.gz";
  std::remove(link.c_str());
  ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
  OutFile gz;
  ASSERT_TRUE(gz.open(link));
  gz.write("data");
  msg = captureCout([&] { EXPECT_FALSE(gz.close()); });
  EXPECT_EQ(msg, "ERROR: Failed writing output file " + link + ".\n");
  std::remove(link.c_str());
}

TEST(OutFile, OutputNamingAnInputIsRefused) {
  const std::string in = testing::TempDir() + "clobber_in.txt";
  { std::ofstream(in) << "precious\n"; }
  const std::string sameViaDot = testing::TempDir() + "./clobber_in.txt";
  std::string msg = captureCout([&] { EXPECT_TRUE(outputClobbersInput(sameViaDot, {"", in})); });
  EXPECT_EQ(msg,
            "ERROR: Output file " + sameViaDot + " is the same file as input file " + in + ".\n");
  const std::string other = testing::TempDir() + "clobber_other.txt";
  std::remove(other.c_str());
  EXPECT_FALSE(outputClobbersInput(other, {in}));  // a new file
  { std::ofstream(other) << "x\n"; }
  EXPECT_FALSE(outputClobbersInput(other, {in}));  // a different file
  EXPECT_EQ(slurp(in), "precious\n");
  std::remove(in.c_str());
  std::remove(other.c_str());
}

namespace {

// Names in the folder other than those given.
std::vector<std::string> strayFiles(const std::string& dir,
                                    std::initializer_list<std::string> known) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
  }
  return out;
}

}  // namespace

// Until close() the target keeps its old bytes; a run that ends early leaves them, and
// neither way leaves a temporary file behind.
TEST(OutFile, TargetChangesOnlyWhenComplete) {
  const std::string dir = testing::TempDir() + "outfile_swap";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/t.res";
  { std::ofstream(path) << "old"; }
  {
    OutFile out;
    ASSERT_TRUE(out.open(path));
    out.write(std::string(3 << 20, 'x'));  // flushed to disk, not yet in place
    EXPECT_EQ(slurp(path), "old");
    EXPECT_EQ(strayFiles(dir, {"t.res"}).size(), 1u);
  }
  EXPECT_EQ(slurp(path), "old");
  EXPECT_TRUE(strayFiles(dir, {"t.res"}).empty());

  OutFile a, b;  // two outputs of one target at once do not share a temporary name
  ASSERT_TRUE(a.open(path));
  ASSERT_TRUE(b.open(path));
  a.write("first");
  b.write("second");
  EXPECT_TRUE(a.close());
  EXPECT_EQ(slurp(path), "first");
  EXPECT_TRUE(b.close());
  EXPECT_EQ(slurp(path), "second");
  EXPECT_TRUE(strayFiles(dir, {"t.res"}).empty());
  std::filesystem::remove_all(dir);
}

// A link is followed, as writing through it would; the file keeps its permissions.
TEST(OutFile, LinksAndPermissionsAreKept) {
  const std::string dir = testing::TempDir() + "outfile_link";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string real = dir + "/real.res", link = dir + "/link.res";
  { std::ofstream(real) << "old"; }
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  std::filesystem::create_symlink(real, link);
  OutFile out;
  ASSERT_TRUE(out.open(link));
  out.write("new");
  ASSERT_TRUE(out.close());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(slurp(real), "new");
  struct stat st;
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_TRUE(strayFiles(dir, {"real.res", "link.res"}).empty());
  std::filesystem::remove_all(dir);
}

}  // namespace tavix
