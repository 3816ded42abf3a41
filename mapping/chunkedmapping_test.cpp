// Chunked runs against the whole run: for several chunk counts, the chunk tables joined
// by merge equal the single run's table byte for byte, for all three mapping commands.
#include "chunk/chunkrun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "chunk/chunkside.h"
#include "chunk/merge.h"
#include "mapping/ciseqtl.h"
#include "mapping/htranseqtl.h"
#include "mapping/transeqtl.h"
#include "util/console.h"

namespace tavix {
namespace {

// Named after the running test: ctest runs the tests side by side.
std::string tmp(const std::string& name) {
  return ::testing::TempDir() + "chunkrun_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

void writeText(const std::string& path, const std::string& text) {
  // Both helpers use binary mode, so line endings pass through untranslated and tables can be
  // compared byte for byte.
  std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path) {
  std::ostringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

std::string num(long long v) { return std::to_string(v); }

// prefix followed by v (spares GCC 12 a false -Wrestrict on literal + temporary).
std::string tag(const char* prefix, long long v) {
  std::string s = prefix;
  s += std::to_string(v);
  return s;
}

// Random inputs: genes on three chromosomes (some without coordinates, some sharing an
// identifier), markers in ldloci order with missing calls and filtered ones, a network.
MappingSettings makeInputs(std::mt19937& rng, int genes) {
  // The 150 markers are split evenly: 50 on each of the three chromosomes.
  const int samples = 12, markers = 150;
  const char* chrs[] = {"1", "2", "X"};
  std::string exp = "Gene", gen = "Gene\tChr\tStart\tEnd", gra = "A\tB";
  for (int s = 0; s < samples; ++s) exp += tag("\tS", s);
  for (int g = 0; g < genes; ++g) {
    // Identifiers are drawn from genes + 2 values, so some repeat and some never occur. For
    // example, 9 genes draw from G0 to G10.
    const std::string id = tag("G", rng() % (genes + 2));
    exp += '\n';
    exp += id;
    for (int s = 0; s < samples; ++s) exp += tag("\t", rng() % 7);
    // About one gene in six gets no coordinate row.
    if (rng() % 6 != 0) {
      const long long start = rng() % 400000;
      gen += '\n';
      gen += id;
      gen += '\t';
      gen += chrs[rng() % 3];
      gen += tag("\t", start) + tag("\t", start + rng() % 30000);
    }
    if (rng() % 2) {
      gra += '\n';
      gra += id;
      gra += tag("\tG", rng() % (genes + 2));
    }
  }
  std::string lmar = "MarkerID\tMarkerChr\tMarkerPos\tLocus";
  for (int s = 0; s < samples; ++s) lmar += tag("\tS", s);
  int locus = 0;
  for (const char* chr : chrs) {
    long long pos = 0;
    for (int m = 0; m < markers / 3; ++m) {
      // Each position is at least 1 past the previous one, and locus numbers keep rising across
      // chromosomes. This keeps the table in ldloci order.
      pos += 1 + rng() % 9000;
      ++locus;
      lmar += tag("\nm", locus);
      lmar += '\t';
      lmar += chr;
      lmar += tag("\t", pos) + tag("\t", locus);
      // About one code in 11 is 0; the rest are 1 to 3. Together with crmin, mafmin and hwchi2max
      // this makes some markers fail the filters.
      for (int s = 0; s < samples; ++s) lmar += tag("\t", rng() % 11 == 0 ? 0 : 1 + rng() % 3);
    }
  }
  MappingSettings s;
  s.markerFile = tmp("in.lmar");
  s.expressionFile = tmp("in.exp");
  s.coordinateFile = tmp("in.gen");
  s.graphFile = tmp("in.gra");
  writeText(s.markerFile, lmar);
  writeText(s.expressionFile, exp);
  writeText(s.coordinateFile, gen);
  writeText(s.graphFile, gra);
  s.crmin = 0.8f;
  s.mafmin = 0.01f;
  s.hwchi2max = 50;
  s.window = 20000;
  s.chunking.inputs = {s.markerFile, s.expressionFile, s.coordinateFile};
  return s;
}

using Engine = int (*)(const MappingSettings&);

// transeqtl holding few markers at a time.
int transBlocksOf13(const MappingSettings& s) {
  MappingSettings b = s;
  b.markerBlock = 13;
  return transeqtlProcess(b);
}
int transBlocksOf7(const MappingSettings& s) {
  MappingSettings b = s;
  b.markerBlock = 7;
  return transeqtlProcess(b);
}

// Keeps the engines' console output out of the test log. Only the exit status is kept.
int quietly(Engine engine, const MappingSettings& s) {
  testing::internal::CaptureStdout();
  const int status = engine(s);
  testing::internal::GetCapturedStdout();
  return status;
}

TEST(ChunkRun, JoinedChunksEqualTheWholeRun) {
  // engine makes the unchunked reference and chunked makes each chunk. The two -mblock rows
  // therefore require block-wise chunk runs to add up to the ordinary whole run.
  const struct {
    const char* name;
    Engine engine;
    Engine chunked;
  } engines[] = {{"ciseqtl", ciseqtlProcess, ciseqtlProcess},
                 {"transeqtl", transeqtlProcess, transeqtlProcess},
                 {"transeqtl -mblock 13", transeqtlProcess, transBlocksOf13},
                 {"transeqtl -mblock 7", transeqtlProcess, transBlocksOf7},
                 {"htranseqtl", transeqtlProcessH, transeqtlProcessH}};
  std::mt19937 rng(2014);
  // The same generator feeds every round, so each gene count gets different data. Zero genes
  // covers an empty expression table.
  for (int genes : {0, 1, 9, 40}) {
    SCOPED_TRACE(genes);
    const MappingSettings base = makeInputs(rng, genes);
    // Threads and an output threshold change neither the rows nor the tests of a chunk.
    const struct {
      const char* pmax;
      const char* threads;
    } variants[] = {{"", "1"}, {"0.2", "2"}, {"", "3"}};
    for (const auto& e : engines) {
      MappingSettings all = base;
      all.resultFile = tmp("all.res");
      // A default ChunkSettings means one run over everything.
      all.chunking = ChunkSettings();
      ASSERT_EQ(quietly(e.engine, all), kExitOk);
      ChunkSide measured;
      // The test count comes from the run without pmax or threads. It is later compared with the
      // merged ntests file, so neither setting may change the number of tests.
      ASSERT_TRUE(measureTable(all.resultFile, measured));
      for (const auto& v : variants) {
        SCOPED_TRACE(std::string(e.name) + " -pmax '" + v.pmax + "' -threads " + v.threads);
        MappingSettings varied = base;
        // An empty -pmax text stands for no threshold given and is paired with 1.0.
        varied.pmax = {*v.pmax ? std::stod(v.pmax) : 1.0, v.pmax};
        varied.threads = {std::stoll(v.threads), v.threads};
        MappingSettings whole = varied;
        whole.resultFile = tmp("whole.res");
        whole.chunking = ChunkSettings();
        ASSERT_EQ(quietly(e.engine, whole), kExitOk);
        const std::string expected = readText(whole.resultFile);
        // genes + 2 chunks is more than there are genes, so some chunks hold no gene. For example,
        // one gene split into 3 chunks.
        for (int n : {1, 2, 3, 7, genes + 2}) {
          std::string list;
          for (int k = 1; k <= n; ++k) {
            MappingSettings s = varied;
            s.resultFile = tmp(tag("part", k) + ".res");
            s.chunking.chunk = k;
            s.chunking.nchunks = n;
            ASSERT_EQ(quietly(e.chunked, s), kExitOk) << e.name << " " << k << " of " << n;
            // The merge list holds one chunk table path per line, in chunk order.
            list += s.resultFile + "\n";
          }
          writeText(tmp("list.txt"), list);
          testing::internal::CaptureStdout();
          const int status = mergeChunks(tmp("list.txt"), tmp("merged.res"));
          const std::string console = testing::internal::GetCapturedStdout();
          ASSERT_EQ(status, kExitOk) << console;
          ASSERT_EQ(readText(tmp("merged.res")), expected)
              << e.name << " genes " << genes << " n " << n;
          EXPECT_EQ(readText(ntestsPath(tmp("merged.res"))), num(measured.tests));
          for (int k = 1; k <= n; ++k) {
            // The chunk tables and their side files are removed so that the next chunk count
            // starts from nothing.
            std::remove(tmp(tag("part", k) + ".res").c_str());
            std::remove(chunkSidePath(tmp(tag("part", k) + ".res")).c_str());
          }
        }
      }
    }
  }
}

TEST(ChunkRun, SettingsOutsideTheChunkRangeAreRefused) {
  std::mt19937 rng(5);
  MappingSettings s = makeInputs(rng, 5);
  s.resultFile = tmp("refused.res");
  // Each pair breaks one bound: a chunk of 0, a chunk past nchunks, a negative chunk, nchunks of 0
  // or below, and nchunks above kMaxChunks.
  const std::pair<int, int> bad[] = {{0, 3}, {4, 3}, {-1, 3}, {1, 0}, {2, -2}, {1, kMaxChunks + 1}};
  for (const auto& [k, n] : bad) {
    s.chunking.chunk = k;
    s.chunking.nchunks = n;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ciseqtlProcess(s), kExitError);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, "ERROR: -chunk " + num(k) + " -nchunks " + num(n) +
                           " is no chunk: give -nchunks N from 1 to 1000000 and -chunk K from 1 "
                           "to N.\n");
    // A refused run must not create the result file.
    EXPECT_FALSE(std::ifstream(s.resultFile).good());
  }
}

}  // namespace
}  // namespace tavix
