#include "plot/genetable.h"

#include <gtest/gtest.h>

#include <string>

#include "util/testutil.h"

namespace tavix {

using PlotGeneTable = ScratchDir;

// The lines of one table: which genes are located, and where.
TEST_F(PlotGeneTable, KeepsTheGenesTheCoordinateRuleLocates) {
  const std::string file = write("g.gen",
                                 "GeneID\tChr\tStart\tEnd\r\n"
                                 "A\t1\t100\t200\r\n"
                                 "B\t2\t1e+03\t2000\n"
                                 "C\t2\t700\n"      // three fields: no coordinates
                                 "D\t1\t5\t6\t+\n"  // five fields: no coordinates
                                 "E\t1\t-5\t6\n"    // left of 0
                                 "F\t1\t9\t6\n"     // ends before it starts
                                 "\t1\t1\t2\n"      // no identifier
                                 "\n"
                                 "G\t3\t1\t2\n"
                                 "G\t3\t1\n"  // a later unusable line wins
                                 "H\tX\t0\t0");
  std::unordered_map<std::string, GeneLocation> genes;
  ASSERT_TRUE(readGeneTable(file, genes));
  ASSERT_EQ(genes.size(), 3u) << console();
  const struct {
    const char* id;
    const char* chr;
    long long start, end;
  } want[] = {{"A", "1", 100, 200}, {"B", "2", 1000, 2000}, {"H", "X", 0, 0}};
  for (const auto& w : want) {
    ASSERT_EQ(genes.count(w.id), 1u) << w.id;
    EXPECT_EQ(genes[w.id].chr, w.chr);
    EXPECT_EQ(genes[w.id].start, w.start);
    EXPECT_EQ(genes[w.id].end, w.end);
  }
  genes.clear();
  ASSERT_TRUE(readGeneTable(file, genes, "B"));
  EXPECT_EQ(genes.size(), 1u);
  EXPECT_EQ(console(), "");
}

// A start or end that is no whole number refuses the table, as the mapping commands do.
TEST_F(PlotGeneTable, RefusesABadNumber) {
  const std::string file = write("g.gen",
                                 "GeneID\tChr\tStart\tEnd\nA\t1\t100\t200\nB\t1\t1.5\t9\n");
  std::unordered_map<std::string, GeneLocation> genes;
  EXPECT_FALSE(readGeneTable(file, genes));
  EXPECT_NE(
      console().find("ERROR: Line 3 of " + file + ": column 3 ('1.5') is not a whole number."),
      std::string::npos)
      << console();
}

}  // namespace tavix
