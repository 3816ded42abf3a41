/*
 * Checks readGeneTable on files written to a scratch directory. One valid table holds a fitted
 * gene, an NA gene ending in a carriage return, a blank line and a gene with no test. A set of bad
 * tables must each fail with its own message.
 */
#include "correction/genetable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/testutil.h"

namespace tavix {

namespace {

constexpr const char* kHeader =
    "Gene\tGChr\tMarkers\tBestMarker\tMChr\tPosition\tLocus\tPval\tPermutations\tEmpPval\t"
    "BetaShape1\tBetaShape2\tGenePval";

using GeneTable = ScratchDir;

TEST_F(GeneTable, ReadsShapesNaAndFailedGenes) {
  // The blank line after G2 is skipped, so G3 is still the third row.
  const std::string path = write(
      "gt_ok.res", std::string(kHeader) +
                       "\nG1\t1\t3\trs1\t1\t10\t1\t1e-8\t1000\t0.000999\t1.1\t30.5\t2e-7"
                       "\nG2\t1\t3\trs2\t1\t20\t1\t0.4\t13\t0.7\tNA\tNA\t0.7\r"
                       "\n\nG3\t2\t1\trs3\t2\t30\t2\t-1\t0\t-1\tNA\tNA\t-1");
  std::string header;
  std::vector<GeneRow> genes;
  ASSERT_TRUE(readGeneTable(path, header, genes));
  EXPECT_EQ(header, kHeader);
  ASSERT_EQ(genes.size(), 3u);
  EXPECT_EQ(genes[0].id, "G1");
  EXPECT_TRUE(genes[0].fitted);
  EXPECT_EQ(genes[0].a, 1.1);
  EXPECT_EQ(genes[0].b, 30.5);
  EXPECT_EQ(genes[0].p, 2e-7);
  EXPECT_FALSE(genes[1].fitted);
  EXPECT_EQ(genes[1].line.back(), '7');  // the carriage return is dropped
  EXPECT_EQ(genes[2].p, -1);
}

TEST_F(GeneTable, RefusesWhatItCannotUse) {
  // Thirteen fields that match kHeader, with two positive shapes and a GenePval of 2e-7.
  const std::string good = "\nG1\t1\t3\trs1\t1\t10\t1\t1e-8\t1000\t0.000999\t1.1\t30.5\t2e-7";
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"old",
       "Gene\tGChr\tMarkers\tBestMarker\tMChr\tPosition\tLocus\tPval\tPermutations\t"
       "EmpPval\tGenePval" +
           good,
       "is no per-gene table"},
      {"short", std::string(kHeader) + "\nG1\t1\t3", "Line 2 of"},
      {"oneNA", std::string(kHeader) + "\nG1\t1\t3\trs1\t1\t10\t1\t1e-8\t1000\t0.001\tNA\t3\t2e-7",
       "neither two positive numbers nor NA"},
      {"negative",
       std::string(kHeader) + "\nG1\t1\t3\trs1\t1\t10\t1\t1e-8\t1000\t0.001\t-1\t3\t2e-7",
       "neither two positive numbers nor NA"},
      {"above1", std::string(kHeader) + "\nG1\t1\t3\trs1\t1\t10\t1\t1e-8\t1000\t0.001\t1\t3\t1.5",
       "GenePval above 1"},
      {"repeat", std::string(kHeader) + good + good, "Line 3 of"},
      {"empty", "", "no header line"},
  };
  // Each case writes its own file and clears the console, so the message searched for comes from
  // this read alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write(std::string("gt_") + c.name + ".res", c.text);
    std::string header;
    std::vector<GeneRow> genes;
    clearConsole();
    EXPECT_FALSE(readGeneTable(path, header, genes));
    EXPECT_NE(console().find(c.message), std::string::npos) << console();
  }
}

}  // namespace

}  // namespace tavix
