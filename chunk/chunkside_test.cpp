/*
 * Tests the side file kept beside a chunk table: writing it, reading it back, measuring a table's
 * rows, tests and failed tests, refusing damaged side files, and the run fingerprint. Each test
 * writes its files under the gtest temp directory with a chunkside_ prefix and removes them at the
 * end. The sample record gives the run fields distinct values, including a test count above 32
 * bits and a fingerprint with its high bit set, so a round trip shows that each field is kept.
 */
#include "chunk/chunkside.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "util/hash64.h"

namespace tavix {
namespace {

std::string tmpPath(const std::string& name) { return ::testing::TempDir() + "chunkside_" + name; }

void writeText(const std::string& path, const std::string& text) {
  // Binary mode keeps the bytes as given, so sizes checked against tableBytes equal the string's
  // size on every platform.
  std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path) {
  std::ostringstream s;
  // Reads the whole file in binary mode, so line endings come back unchanged.
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

ChunkSide sample() {
  ChunkSide s;
  s.command = "transeqtl";
  s.chunk = 3;
  s.nchunks = 16;
  s.genesBegin = 200;
  s.genesEnd = 260;
  s.genesTotal = 1000;
  s.tests = 120000000000ull;  // past 32 bits
  s.failed = 2;
  s.rows = 17;
  // High bit set: the value must survive write and read as an unsigned 64-bit number.
  s.fingerprint = 0xFEDCBA9876543210ull;
  return s;
}

TEST(ChunkSide, WriteMeasuresTheTableAndReadsBack) {
  const std::string table = tmpPath("t.res");
  const std::string body = "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval\nG\t1\tm\t1\t5\t1\t0.5";
  writeText(table, body);
  ChunkSide s = sample();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(writeChunkSide(table, s, false));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  Hash64 h;
  h.update(body);
  // writeChunkSide fills tableBytes and tableChecksum on s from the table's bytes; they must match
  // the size and a Hash64 fed the same bytes in one update.
  EXPECT_EQ(s.tableBytes, body.size());
  EXPECT_EQ(s.tableChecksum, h.digest());
  const std::string text = readText(chunkSidePath(table));
  // rfind from position 0 checks that the file starts with the version line, then command, chunk
  // and nchunks, in that order.
  EXPECT_EQ(text.rfind("Tavix chunk\t1\ncommand\ttranseqtl\nchunk\t3\nnchunks\t16\n", 0), 0u)
      << text;
  // The side file ends without a final line feed.
  EXPECT_NE(text.back(), '\n');
  ChunkSide back;
  std::string error;
  ASSERT_TRUE(readChunkSide(chunkSidePath(table), back, error)) << error;
  // Equality compares every field, so the record read back matches the one after writeChunkSide
  // measured the table.
  EXPECT_EQ(back, s);
  std::remove(table.c_str());
  std::remove(chunkSidePath(table).c_str());
}

TEST(ChunkSide, MeasureCountsRowsTestsAndFailedTests) {
  struct Case {
    std::string text;
    uint64_t rows, tests, failed;
  };
  const std::string h = "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval";
  // One row long enough to straddle the reader's 1 MB blocks.
  const std::string longRow = "\n" + std::string(1 << 20, 'G') + "\t1\tm\t1\t5\t1\t0.25";
  // The header is never a row, and a p-value of -1 is a failed test rather than a test. In the
  // third case 0.5, -1 and 1e-300 give 3 rows, 2 tests, 1 failed. In the fourth, nan counts as
  // neither, while 0 followed by a carriage return still counts as a test.
  const Case cases[] = {
      {"", 0, 0, 0},
      {h, 0, 0, 0},
      {h + "\nG\t1\tm\t1\t5\t1\t0.5\nG\t1\tm\t1\t5\t1\t-1\nG\t1\tm\t1\t5\t1\t1e-300", 3, 2, 1},
      {h + "\nG\t1\tm\t1\t5\t1\tnan\nG\t1\tm\t1\t5\t1\t0\r", 2, 1, 0},
      {h + longRow + "\nG\t1\tm\t1\t5\t1\t-1" + longRow, 3, 2, 1},
      // Ten columns: the last one (the partner's p-value) is the one counted.
      {"IGene\tIPval\nP\t1\tW\t1\tm\t1\t5\t1\t-1\t0.5\nP\t1\tW\t1\tm\t1\t5\t1\t0.5\t-1", 2, 1, 1},
  };
  const std::string table = tmpPath("m.res");
  for (const Case& c : cases) {
    writeText(table, c.text);
    ChunkSide s;
    ASSERT_TRUE(measureTable(table, s));
    EXPECT_EQ(s.rows, c.rows) << c.text.substr(0, 80);
    EXPECT_EQ(s.tests, c.tests) << c.text.substr(0, 80);
    EXPECT_EQ(s.failed, c.failed) << c.text.substr(0, 80);
    // tableBytes equals the text's size in every case, 0 for the empty file.
    EXPECT_EQ(s.tableBytes, c.text.size());
  }
  std::remove(table.c_str());
  ChunkSide s;
  // The table was just removed, so measuring a missing file returns false.
  EXPECT_FALSE(measureTable(table, s));
}

TEST(ChunkSide, RefusesDamagedSideFiles) {
  const std::string table = tmpPath("d.res");
  writeText(table, "Gene\tPval");
  ChunkSide s = sample();
  ASSERT_TRUE(writeChunkSide(table, s, false));
  const std::string good = readText(chunkSidePath(table));
  // Copies the good side file and replaces the first match; the EXPECT_NE flags a pattern that is
  // absent, so no case silently tests the unchanged file.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  };
  struct Case {
    std::string text;
    std::string message;  // a part of the error
  };
  const Case cases[] = {
      {"", "is empty"},
      {replaced("Tavix chunk\t1", "Tavix chunk\t2"), "Line 1 of side file"},
      {good.substr(0, good.find("\nrows")), "ends before its rows line"},
      {good.substr(0, good.size() - 3), "has a bad fingerprint value"},  // killed mid-write
      {replaced("\ntests\t", "\ntest\t"), "Line 8 of side file"},
      {replaced("\nfailed\t2", "\nfailed\t-2"), "has a bad failed value"},
      {replaced("\nfailed\t2", "\nfailed\t02"), "has a bad failed value"},
      {replaced("\nfailed\t2", "\nfailed\t18446744073709551616"), "has a bad failed value"},
      {replaced("\nchunk\t3", "\nchunk\t17"), "gives chunk 17 of 16"},
      {replaced("\nchunk\t3", "\nchunk\t0"), "gives chunk 0 of 16"},
      {replaced("\ngenes_end\t260", "\ngenes_end\t1001"), "gene range outside"},
      {replaced("\ngenes_end\t260", "\ngenes_end\t100"), "gene range outside"},
      {replaced("\ncommand\ttranseqtl", "\ncommand\t"), "has a bad command value"},
      {good + "\nextra\t1", "Line 14 of side file"},
  };
  for (const Case& c : cases) {
    writeText(chunkSidePath(table), c.text);
    ChunkSide back;
    std::string error;
    EXPECT_FALSE(readChunkSide(chunkSidePath(table), back, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // Every error names the side file's path.
    EXPECT_NE(error.find(chunkSidePath(table)), std::string::npos) << error;
  }
  std::remove(chunkSidePath(table).c_str());
  ChunkSide back;
  std::string error;
  EXPECT_FALSE(readChunkSide(chunkSidePath(table), back, error));
  // A missing side file gives exactly this message.
  EXPECT_EQ(error, "Cannot open side file " + chunkSidePath(table));
  std::remove(table.c_str());
}

// a and b hold the same bytes under different names and give one fingerprint. A one-character
// change in contents, the settings string or the command changes it, as does adding a second input
// file.
TEST(ChunkSide, FingerprintFollowsContentsAndSettingsNotNames) {
  const std::string a = tmpPath("a.exp"), b = tmpPath("b.exp"), c = tmpPath("c.exp");
  writeText(a, "same");
  writeText(b, "same");
  writeText(c, "Same");
  uint64_t fa, fb, fc, fs, fcmd, fsplit1, fsplit2;
  ASSERT_TRUE(runFingerprint("ciseqtl", {a}, "window=50000", fa));
  ASSERT_TRUE(runFingerprint("ciseqtl", {b}, "window=50000", fb));
  ASSERT_TRUE(runFingerprint("ciseqtl", {c}, "window=50000", fc));
  ASSERT_TRUE(runFingerprint("ciseqtl", {a}, "window=50001", fs));
  ASSERT_TRUE(runFingerprint("transeqtl", {a}, "window=50000", fcmd));
  ASSERT_TRUE(runFingerprint("ciseqtl", {a, b}, "", fsplit1));
  ASSERT_TRUE(runFingerprint("ciseqtl", {a}, "", fsplit2));
  EXPECT_EQ(fa, fb);
  EXPECT_NE(fa, fc);
  EXPECT_NE(fa, fs);
  EXPECT_NE(fa, fcmd);
  EXPECT_NE(fsplit1, fsplit2);
  std::remove(a.c_str());
  testing::internal::CaptureStdout();
  // The fingerprint reads the input's contents, so a removed input makes it fail with a printed
  // ERROR line.
  EXPECT_FALSE(runFingerprint("ciseqtl", {a}, "", fa));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: Failed reading input file " + a + ".\n");
  std::remove(b.c_str());
  std::remove(c.c_str());
}

}  // namespace
}  // namespace tavix
