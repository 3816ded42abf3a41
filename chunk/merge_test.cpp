/*
 * Tests mergeChunks end to end. It builds runs of three chunks with matching side files in the
 * temp directory and lists them in a file with CRLF endings and blank lines. Each merge runs with
 * stdout captured. The checks cover the joined table, the ntests file and the console summary, and
 * for each refused chunk set the error line and that no output is left behind.
 */
#include "chunk/merge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "chunk/chunkside.h"
#include "util/console.h"
#include "util/filename.h"

namespace tavix {
namespace {

const std::string kHeader = "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval";

// Named after the running test: ctest runs the tests side by side.
std::string tmp(const std::string& name) {
  return ::testing::TempDir() + "merge_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path) {
  std::ostringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

// Chunk k of the three below: rows per chunk (chunk 2 is empty).
const std::vector<std::string> kRows[] = {
    {"\nG1\t1\tm1\t1\t5\t1\t0.5", "\nG1\t1\tm2\t1\t6\t1\t-1"},
    {},
    {"\nG3\t2\tm9\t2\t7\t4\t1e-08"},
};

// Writes chunk k (1-based) of n as TABLE and its side file; returns the table's name.
std::string writeChunk(int k, int n = 3, uint64_t fingerprint = 42,
                       const std::string& command = "ciseqtl") {
  const std::string table = tmp("c" + std::to_string(k) + "of" + std::to_string(n) + ".res");
  std::string text = kHeader;
  // Taken modulo 3, so chunk 4 reuses chunk 1's rows.
  const std::vector<std::string>& rows = kRows[(k - 1) % 3];
  for (const std::string& r : rows) text += r;
  writeText(table, text);
  ChunkSide s;
  s.command = command;
  s.chunk = k;
  s.nchunks = n;
  // Chunk k covers genes [2(k-1), 2k) of 2n, so chunks 1..n tile the genes with no gap.
  s.genesBegin = static_cast<uint64_t>(k - 1) * 2;
  s.genesEnd = static_cast<uint64_t>(k) * 2;
  s.genesTotal = static_cast<uint64_t>(n) * 2;
  s.fingerprint = fingerprint;
  EXPECT_TRUE(writeChunkSide(table, s));
  return table;
}

std::string writeList(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += n + "\r\n\n";  // CRLF and blank lines are fine
  const std::string list = tmp("list.txt");
  writeText(list, text);
  return list;
}

int runMerge(const std::string& list, const std::string& out, std::string& console) {
  int status = 0;
  testing::internal::CaptureStdout();
  status = mergeChunks(list, out);
  console = testing::internal::GetCapturedStdout();
  return status;
}

TEST(Merge, JoinsChunksInChunkOrderWhateverTheListOrder) {
  const std::string c1 = writeChunk(1), c2 = writeChunk(2), c3 = writeChunk(3);
  const std::string out = tmp("all.res");
  std::string console;
  // Listed as c3, c1, c2, yet joined in chunk order; the empty chunk 2 adds no rows.
  ASSERT_EQ(runMerge(writeList({c3, c1, c2}), out, console), kExitOk) << console;
  EXPECT_EQ(readText(out), kHeader + kRows[0][0] + kRows[0][1] + kRows[2][0]);
  // The ntests file holds the total test count, 2.
  EXPECT_EQ(readText(ntestsPath(out)), "2");
  EXPECT_NE(console.find("Chunks: 3, tests: 2, failed tests: 1, rows: 3\n"), std::string::npos)
      << console;
  EXPECT_NE(console.find("Results were stored in " + out), std::string::npos);
  std::remove(out.c_str());
  std::remove(ntestsPath(out).c_str());
}

TEST(Merge, OneEmptyChunkGivesTheHeader) {
  const std::string table = tmp("only.res");
  writeText(table, kHeader);
  ChunkSide s;
  s.command = "htranseqtl";
  // Only the command is set; the merge accepts this side file as the only chunk of its run.
  ASSERT_TRUE(writeChunkSide(table, s));
  const std::string out = tmp("only_out.res");
  std::string console;
  ASSERT_EQ(runMerge(writeList({table}), out, console), kExitOk) << console;
  // An empty chunk still gives the header, and 0 tests.
  EXPECT_EQ(readText(out), kHeader);
  EXPECT_EQ(readText(ntestsPath(out)), "0");
  std::remove(out.c_str());
  std::remove(ntestsPath(out).c_str());
}

// Each refusal: an error line naming the culprit, exit 1, and no output left.
TEST(Merge, RefusesBadChunkSets) {
  struct Case {
    const char* what;
    std::function<std::vector<std::string>()> setUp;  // returns the list's names
    std::string message;
  };
  const std::string c1 = tmp("c1of3.res"), c2 = tmp("c2of3.res"), c3 = tmp("c3of3.res");
  // The cases share files, so each rewrites all three chunks to undo the damage left by the case
  // before.
  auto fresh = [] { writeChunk(1), writeChunk(2), writeChunk(3); };
  const Case cases[] = {
      {"missing chunk",
       [&] {
         fresh();
         return std::vector{c1, c3};
       },
       "ERROR: Chunk 2 of 3 is missing from "},
      {"repeated chunk",
       [&] {
         fresh();
         return std::vector{c1, c2, c3, c2};
       },
       "ERROR: Chunk table " + c2 + " is listed twice in " + tmp("list.txt") + " (lines 3 and 7)."},
      {"two tables of one chunk",
       [&] {
         fresh();
         writeText(tmp("copy.res"), readText(c2));
         writeText(chunkSidePath(tmp("copy.res")), readText(chunkSidePath(c2)));
         return std::vector{c1, c2, c3, tmp("copy.res")};
       },
       "ERROR: Chunk table " + tmp("copy.res") + " repeats chunk 2 of 3, which " + c2 +
           " holds already."},
      {"absent table",
       [&] {
         fresh();
         return std::vector{c1, c2, c3, tmp("nope.res")};
       },
       "ERROR: Chunk table " + tmp("nope.res") + " (line 7 of "},
      {"killed before its side file",
       [&] {
         fresh();
         std::remove(chunkSidePath(c2).c_str());
         return std::vector{c1, c2, c3};
       },
       "ERROR: Chunk table " + c2 + " (line 3 of "},
      {"truncated table",
       [&] {
         fresh();
         const std::string t = readText(c1);
         // Two bytes shorter: caught by the size check before any copying.
         writeText(c1, t.substr(0, t.size() - 2));
         return std::vector{c1, c2, c3};
       },
       "ERROR: Chunk table " + c1 + " is truncated or changed: it holds "},
      {"changed table of the same size",
       [&] {
         fresh();
         std::string t = readText(c3);
         // Same size, different last byte: only the checksum check catches it.
         t[t.size() - 1] = '9';
         writeText(c3, t);
         return std::vector{c1, c2, c3};
       },
       "ERROR: Chunk table " + c3 + " is truncated or changed: its checksum differs"},
      {"other inputs",
       [&] {
         fresh();
         // Same chunk and command but fingerprint 43, so the inputs differ.
         writeChunk(2, 3, 43);
         return std::vector{c1, c2, c3};
       },
       "ERROR: Chunk table " + c2 + " is foreign: it was made from other inputs or options than " +
           c1},
      {"other command",
       [&] {
         fresh();
         writeChunk(3, 3, 42, "transeqtl");
         return std::vector{c1, c2, c3};
       },
       "ERROR: Chunk table " + c3 + " is foreign: it was written by transeqtl, " + c1 +
           " by ciseqtl."},
      {"other chunk count",
       [&] {
         fresh();
         // A chunk of a 4-chunk run, compared with c1, the first listed entry, which is of a
         // 3-chunk run.
         return std::vector{c1, c2, c3, writeChunk(4, 4)};
       },
       "is foreign: it is chunk 4 of 4, " + c1 + " is chunk 1 of 3."},
      {"not a chunk table",
       [&] {
         fresh();
         // A table header in place of a side file is not a valid side file.
         writeText(chunkSidePath(c1), "Gene\tPval");
         return std::vector{c1, c2, c3};
       },
       "ERROR: Chunk table " + c1 + " (line 1 of "},
      {"empty list",
       [&] {
         fresh();
         return std::vector<std::string>{};
       },
       "ERROR: Chunk list " + tmp("list.txt") + " names no chunk table."},
  };
  const std::string out = tmp("refused.res");
  for (const Case& c : cases) {
    const std::string list = writeList(c.setUp());
    std::string console;
    EXPECT_EQ(runMerge(list, out, console), kExitError) << c.what;
    EXPECT_NE(console.find(c.message), std::string::npos) << c.what << "\n" << console;
    // No refusal leaves an output file behind.
    EXPECT_FALSE(fileExists(out)) << c.what;
    EXPECT_FALSE(fileExists(ntestsPath(out))) << c.what;
  }
}

TEST(Merge, RefusesToWriteOverAChunk) {
  const std::string c1 = writeChunk(1, 1);
  std::string console;
  // Using a chunk as the output is refused as writing over an input.
  EXPECT_EQ(runMerge(writeList({c1}), c1, console), kExitError);
  EXPECT_NE(console.find("ERROR: Output file " + c1 + " is the same file as input file " + c1),
            std::string::npos)
      << console;
  // A list file that does not exist fails the file check.
  EXPECT_EQ(runMerge(tmp("no_list.txt"), tmp("x.res"), console), kExitError);
  EXPECT_NE(console.find("ERROR: One or more of the necessary files"), std::string::npos);
  // An output without the res extension fails the file check.
  EXPECT_EQ(runMerge(writeList({c1}), tmp("x.txt"), console), kExitError);
  EXPECT_NE(console.find("ERROR: One or more of the necessary files"), std::string::npos);
}

}  // namespace
}  // namespace tavix
