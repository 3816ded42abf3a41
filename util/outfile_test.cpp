#include "util/outfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "util/capture_testutil.h"
#include "util/routinefun.h"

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
  } catch (const std::runtime_error&) {
  }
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
}

TEST(OutFile, OutputNamingAnInputIsRefused) {
  const std::string in = testing::TempDir() + "clobber_in.txt";
  { std::ofstream(in) << "precious\n"; }
  const std::string sameViaDot = testing::TempDir() + "./clobber_in.txt";
  std::string msg = captureCout([&] { EXPECT_TRUE(outputClobbersInput(sameViaDot, {"", in})); });
  EXPECT_EQ(msg, "ERROR: Output file " + sameViaDot + " is the same file as input file " + in +
                     ".\n");
  const std::string other = testing::TempDir() + "clobber_other.txt";
  std::remove(other.c_str());
  EXPECT_FALSE(outputClobbersInput(other, {in}));  // a new file
  { std::ofstream(other) << "x\n"; }
  EXPECT_FALSE(outputClobbersInput(other, {in}));  // a different file
  EXPECT_EQ(slurp(in), "precious\n");
  std::remove(in.c_str());
  std::remove(other.c_str());
}
