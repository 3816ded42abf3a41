// A chunk that loads only the markers of its genes' cis windows: the plan, the rows kept,
// the tables and the console all equal those of a run that holds every marker.
#include "mapping/chunkmarkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "chunk/chunkside.h"
#include "chunk/merge.h"
#include "mapping/chunkweights.h"
#include "mapping/ciseqtl.h"
#include "mapping/htranseqtl.h"
#include "mapping/mapcommon.h"
#include "model/mapinput.h"
#include "util/console.h"

namespace tavix {
namespace {

// The test name is part of each file name so tests running side by side do not share files.
std::string tmp(const std::string& name) {
  return ::testing::TempDir() + "chunkmarkers_" +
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

std::string tag(const char* prefix, long long v) {
  std::string s = prefix;
  s += std::to_string(v);
  return s;
}

// What a generated study holds besides random values.
struct Shape {
  int genes = 30;
  int markersPerChr = 60;
  bool shuffled = false;      // marker rows out of ldloci order
  bool repeatedName = false;  // two markers share a name
  bool shortMarker = false;   // a marker lacks a genotype code
  bool shortGene = false;     // a gene lacks a value
  bool noIdentifier = false;  // rows without a marker name
  bool foreignChr = false;    // some genes on a chromosome no marker carries
};

// Genes and markers on three chromosomes, a network, covariates; markers in ldloci order
// unless shuffled.
MappingSettings makeStudy(std::mt19937& rng, const Shape& shape) {
  const int samples = 14;
  const char* chrs[] = {"1", "2", "X"};
  std::string exp = "Gene", gen = "Gene\tChr\tStart\tEnd", gra = "A\tB", cov = "ID";
  for (int s = 0; s < samples; ++s) {
    exp += tag("\tS", s);
    cov += tag("\tS", s);
  }
  cov += "\nage";
  for (int s = 0; s < samples; ++s) cov += tag("\t", 20 + rng() % 40);
  for (int g = 0; g < shape.genes; ++g) {
    const std::string id = tag("G", g);
    exp += '\n' + id;
    // With shortGene, gene G5 loses its first value, leaving 13 of 14.
    for (int s = shape.shortGene && g == 5 ? 1 : 0; s < samples; ++s) exp += tag("\t", rng() % 9);
    const long long start = rng() % 500000;
    gen += '\n' + id + '\t';
    // Genes are split into thirds across chromosomes 1, 2 and X, since g * 3 / genes runs 0..2.
    // With foreignChr, every fourth gene moves to chr9, which no marker carries.
    gen += shape.foreignChr && g % 4 == 0 ? "chr9" : chrs[g * 3 / shape.genes];
    gen += tag("\t", start) + tag("\t", start + rng() % 20000);
    gra += '\n' + id + tag("\tG", rng() % shape.genes);
  }
  std::vector<std::string> rows;
  int locus = 0;
  for (const char* chr : chrs) {
    long long pos = 0;
    for (int m = 0; m < shape.markersPerChr; ++m) {
      // A step of 0 is allowed, so some markers share a position.
      pos += rng() % 9000;  // equal positions too
      ++locus;
      // With repeatedName, the marker at locus 50 takes the name m7, which locus 7 already has.
      std::string row = tag("m", shape.repeatedName && locus == 50 ? 7 : locus);
      // With noIdentifier, every 41st locus gets an empty marker name.
      if (shape.noIdentifier && locus % 41 == 0) row.clear();
      row += '\t';
      row += chr;
      row += tag("\t", pos) + tag("\t", locus);
      // With shortMarker, locus 120 gets 13 genotype codes instead of 14.
      const int codes = shape.shortMarker && locus == 120 ? samples - 1 : samples;
      for (int s = 0; s < codes; ++s) row += tag("\t", rng() % 13 == 0 ? 0 : 1 + rng() % 3);
      rows.push_back(row);
    }
  }
  // Rows are shuffled after the locus numbers are given, so the table is no longer grouped by
  // chromosome or ordered by position.
  if (shape.shuffled) std::shuffle(rows.begin(), rows.end(), rng);
  std::string lmar = "MarkerID\tMarkerChr\tMarkerPos\tLocus";
  for (int s = 0; s < samples; ++s) lmar += tag("\tS", s);
  for (const std::string& r : rows) lmar += '\n' + r;
  MappingSettings s;
  s.markerFile = tmp("in.lmar");
  s.expressionFile = tmp("in.exp");
  s.coordinateFile = tmp("in.gen");
  s.graphFile = tmp("in.gra");
  writeText(s.markerFile, lmar);
  writeText(s.expressionFile, exp);
  writeText(s.coordinateFile, gen);
  writeText(s.graphFile, gra);
  writeText(tmp("in.cov"), cov);
  s.crmin = 0.8f;
  s.mafmin = 0.02f;
  s.hwchi2max = 40;
  s.window = 15000;
  s.chunking.inputs = {s.markerFile, s.expressionFile, s.coordinateFile};
  return s;
}

using Engine = int (*)(const MappingSettings&);

int run(Engine engine, const MappingSettings& s, std::string* console = nullptr) {
  testing::internal::CaptureStdout();
  const int status = engine(s);
  const std::string text = testing::internal::GetCapturedStdout();
  if (console) *console = text;
  return status;
}

// The table's lines after its header.
std::string body(const std::string& table) {
  const size_t nl = table.find('\n');
  return nl == std::string::npos ? std::string() : table.substr(nl);
}

TEST(ChunkMarkers, WindowCountsAndKeptRowsAreThoseOfTheCisScan) {
  std::mt19937 rng(26);
  for (int round = 0; round < 4; ++round) {
    const MappingSettings s = makeStudy(rng, {});
    std::vector<Gene> genes;
    std::vector<Marker2> all;
    ASSERT_TRUE(readExpressionTable(s.expressionFile, genes));
    std::map<std::string, std::string> coords;
    ASSERT_TRUE(readCoordinateTable(s.coordinateFile, coords));
    attachCoordinates(genes, coords);
    ASSERT_TRUE(readLocatedMarkers(s.markerFile, all));
    MarkerSketch sketch;
    SkippedRows skipped;
    ASSERT_TRUE(
        sketchMarkers(s.markerFile, genes, s.crmin, s.mafmin, s.hwchi2max, sketch, skipped));
    ASSERT_TRUE(sketch.sorted);
    ASSERT_EQ(sketch.chr.size(), all.size());
    const StartMarkerIndex index(all);
    const std::vector<char> passes = filterMarkers(all, s.crmin, s.mafmin, s.hwchi2max);
    EXPECT_EQ(sketch.passes, passes);
    // The prefix-sum counts must match cisTestCounts, which counts over the loaded markers with a
    // StartMarkerIndex.
    EXPECT_EQ(windowCounts(genes, sketch, s.window),
              cisTestCounts(genes, all, index, passes, s.window));
    // The range starts a third of the way in and grows by 3 genes each round. With 30 genes, round
    // 0 covers [10,11) and round 3 covers [10,20).
    const GeneRange range{genes.size() / 3, genes.size() / 3 + 1 + round * 3};
    const MarkerKeep keep = windowKeep(genes, range, s.window);
    // A range of positions may be kept exactly when one of its positions is; the ranges
    // start near a marker of the table, every other one near a kept marker.
    std::vector<size_t> keptRows;
    for (size_t m = 0; m < sketch.position.size(); ++m)
      if (keep(sketch.chrNames[static_cast<size_t>(sketch.chr[m])], sketch.position[m]))
        keptRows.push_back(m);
    int seen[2] = {0, 0};
    for (int t = 0; t < 300; ++t) {
      // Odd draws start near a kept marker and even draws near any marker, so both outcomes of
      // mayKeep are exercised.
      const size_t m = t % 2 && !keptRows.empty() ? keptRows[rng() % keptRows.size()]
                                                  : rng() % sketch.position.size();
      const std::string& chr = sketch.chrNames[static_cast<size_t>(sketch.chr[m])];
      const int lo = sketch.position[m] - static_cast<int>(rng() % 3000);
      const int hi = lo + static_cast<int>(rng() % 3000);
      bool any = false;
      // The reference checks every position from lo to hi, one at a time.
      for (int p = lo; p <= hi && !any; ++p) any = keep(chr, p);
      EXPECT_EQ(keep.mayKeep(chr, lo, hi), any) << chr << " " << lo << " " << hi;
      ++seen[any];
    }
    EXPECT_GT(seen[0], 0);
    // A range that may be kept can only come up when some row is kept.
    EXPECT_EQ(seen[1] > 0, !keptRows.empty());
    std::vector<Marker2> kept;
    ASSERT_TRUE(readLocatedMarkers(s.markerFile, kept, 2, nullptr, &keep));
    std::vector<std::string> expected, got;
    // Expected rows are those in cis with at least one gene of the range, each listed once, in
    // table order.
    for (const Marker2& m : all)
      for (size_t g = range.begin; g < range.end; ++g)
        if (isCisPair(genes[g], m, s.window)) {
          expected.push_back(m.markerIDRef());
          break;
        }
    for (const Marker2& m : kept) got.push_back(m.markerIDRef());
    EXPECT_EQ(got, expected);
    // The filter must drop some rows, or the check would pass trivially.
    EXPECT_LT(kept.size(), all.size());
  }
}

TEST(ChunkMarkers, ChunksEqualTheWholeRunWithPermutationsAndCovariates) {
  std::mt19937 rng(2026);
  const struct {
    const char* name;
    Engine engine;
    bool permute;
  } engines[] = {{"ciseqtl", ciseqtlProcess, true}, {"htranseqtl", transeqtlProcessH, false}};
  for (const bool shuffled : {false, true}) {
    Shape shape;
    shape.shuffled = shuffled;
    const MappingSettings base = makeStudy(rng, shape);
    for (const auto& e : engines) {
      SCOPED_TRACE(std::string(e.name) + (shuffled ? " shuffled" : " sorted"));
      MappingSettings whole = base;
      whole.covariateFile = tmp("in.cov");
      // Permutations and a per-gene table are used only with ciseqtl.
      if (e.permute) {
        whole.permutations = 40;
        whole.geneResultFile = tmp("whole.genes.res");
      }
      whole.resultFile = tmp("whole.res");
      ASSERT_EQ(run(e.engine, whole), kExitOk);
      for (int n : {2, 5}) {
        std::string list, geneRows;
        for (int k = 1; k <= n; ++k) {
          MappingSettings s = whole;
          s.resultFile = tmp(tag("part", k) + ".res");
          if (e.permute) s.geneResultFile = tmp(tag("genes", k) + ".res");
          s.chunking.chunk = k;
          s.chunking.nchunks = n;
          ASSERT_EQ(run(e.engine, s), kExitOk) << k << " of " << n;
          list += s.resultFile + "\n";
          // The chunks' gene-table bodies are joined in chunk order and must equal the whole run's
          // body. So each chunk must write its genes in whole-run order.
          if (e.permute) geneRows += body(readText(s.geneResultFile));
        }
        writeText(tmp("list.txt"), list);
        std::string console;
        testing::internal::CaptureStdout();
        const int status = mergeChunks(tmp("list.txt"), tmp("merged.res"));
        console = testing::internal::GetCapturedStdout();
        ASSERT_EQ(status, kExitOk) << console;
        EXPECT_EQ(readText(tmp("merged.res")), readText(whole.resultFile)) << n;
        if (e.permute) { EXPECT_EQ(geneRows, body(readText(whole.geneResultFile))) << n; }
        for (int k = 1; k <= n; ++k) {
          std::remove(tmp(tag("part", k) + ".res").c_str());
          std::remove(chunkSidePath(tmp(tag("part", k) + ".res")).c_str());
        }
      }
    }
  }
}

// Returns a default Shape with the one flag named by the member pointer set.
Shape with(bool Shape::*flag) {
  Shape s;
  s.*flag = true;
  return s;
}

// The console up to the analysis, where a chunk's lines start to differ.
std::string beforeAnalysis(const std::string& console) {
  // When the marker text is absent, find returns npos and the whole console is kept.
  return console.substr(0, console.find("\nAnalyzing data"));
}

TEST(ChunkMarkers, ConsoleCountsAndChecksCoverTheWholeTable) {
  const struct {
    const char* name;
    Shape shape;
    int status;
    const char* shows;  // in the console of both runs
  } cases[] = {
      {"plain", Shape(), kExitOk, "Reading genomic data"},
      {"repeated name", with(&Shape::repeatedName), kExitOk, "marker name occurs more than once"},
      {"rows without a name", with(&Shape::noIdentifier), kExitOk, "without an identifier"},
      {"gene chromosome without markers", with(&Shape::foreignChr), kExitOk, "on chr9"},
      {"shuffled", with(&Shape::shuffled), kExitOk, "Reading genomic data"},
      {"marker lacking a code", with(&Shape::shortMarker), kExitError,
       "ERROR: Marker m120 has 13 genotype codes"},
      {"gene lacking a value", with(&Shape::shortGene), kExitError,
       "ERROR: Gene G5 has 13 expression values"},
  };
  std::mt19937 rng(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MappingSettings base = makeStudy(rng, c.shape);
    // Error cases must fail in the whole run and in every chunk, with the same status.
    for (Engine engine : {Engine(ciseqtlProcess), Engine(transeqtlProcessH)}) {
      MappingSettings whole = base;
      whole.resultFile = tmp("whole.res");
      std::string expected;
      ASSERT_EQ(run(engine, whole, &expected), c.status);
      EXPECT_NE(expected.find(c.shows), std::string::npos) << expected;
      // The first and the last of three chunks are both checked.
      for (int k : {1, 3}) {
        MappingSettings s = base;
        s.resultFile = tmp("part.res");
        s.chunking.chunk = k;
        s.chunking.nchunks = 3;
        std::string console;
        ASSERT_EQ(run(engine, s, &console), c.status);
        // Everything printed before the analysis, including counts, warnings and errors, must
        // match the whole run. So a chunk reports on the whole table, not only on its share.
        EXPECT_EQ(beforeAnalysis(console), beforeAnalysis(expected));
        // The side file is removed so that the next chunk starts without it.
        std::remove(chunkSidePath(s.resultFile).c_str());
      }
    }
  }
}

}  // namespace
}  // namespace tavix
