/*
 * Tests how ResultTable finds its columns, classifies p-value fields and refuses rows it cannot
 * place. writeTable puts each table into a temporary file. readRows opens that file with
 * ResultTable and copies every ResultRow it visits into an owned Seen record, while captureCout
 * collects what the reader printed. Each test then checks the rows, the ok flag and the console
 * text for the mapping, amalgamated, corrected and network table layouts.
 */
#include "plot/resulttable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "util/capture_testutil.h"

namespace tavix {

namespace {

// Binary mode keeps the CRLF line ends of a test table byte for byte. The temporary ofstream is
// flushed and closed at the end of its statement, so the file is complete before the path is
// returned.
std::string writeTable(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "plotrows_" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Holds owned copies of a row's fields, so that they are still valid after the forEachRow callback
// returns.
struct Seen {
  std::string gene, geneChr, markerChr;
  long long position;
  int locus;
  double p;
  PKind kind;
};

// Reads all rows; ok tells whether reading succeeded, console what it printed.
std::vector<Seen> readRows(const std::string& path, const std::string& pcol, NeededColumns need,
                           bool& ok, std::string& console) {
  std::vector<Seen> rows;
  console = captureCout([&] {
    ResultTable t;
    // If open fails, the && skips forEachRow and ok is false; the rows gathered so far are still
    // returned.
    ok = t.open(path, pcol, need) && t.forEachRow([&](const ResultRow& r) {
      rows.push_back({std::string(r.gene), std::string(r.geneChr), std::string(r.markerChr),
                      r.position, r.locus, r.p, r.kind});
    });
  });
  return rows;
}

// Sets all four needed-column flags; the tests pass {} instead where position and locus need not
// parse.
const NeededColumns kAll{true, true, true, true};

}  // namespace

// Fields whose value is not -1 and lies outside [0, 1] are kOther, as "1.5" and "-0.5" show. "-1"
// and "-1.0" are kFailed, "-0" counts as zero, and "0.5x" is valid because only its leading number
// counts.
TEST(ResultTable, ClassifiesPValueFields) {
  const struct {
    const char* field;
    PKind kind;
    double p;
  } cases[] = {
      {"0.5", PKind::kValid, 0.5}, {"1", PKind::kValid, 1},     {"1e-300", PKind::kValid, 1e-300},
      {"0", PKind::kZero, 0},      {"-1", PKind::kFailed, 0},   {"NA", PKind::kNA, 0},
      {"abc", PKind::kOther, 0},   {"", PKind::kOther, 0},      {"1.5", PKind::kOther, 0},
      {"-0.5", PKind::kOther, 0},  {"-0", PKind::kZero, 0},     {"-1.0", PKind::kFailed, 0},
      {"nan", PKind::kOther, 0},   {"0.5x", PKind::kValid, 0.5}};
  for (const auto& c : cases) {
    double p;
    EXPECT_EQ(classifyP(c.field, p), c.kind) << c.field;
    // p is compared only for kValid and kZero, the kinds for which classifyP is expected to set
    // it.
    if (c.kind == PKind::kValid || c.kind == PKind::kZero) { EXPECT_EQ(p, c.p) << c.field; }
  }
}

TEST(ResultTable, FindsTheColumnsOfEveryTable) {
  bool ok;
  std::string console;
  // Mapping result with CRLF lines and a blank line.
  auto rows = readRows(writeTable("a.res",
                                  "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval\r\n"
                                  "G1\t1\tm1\t2\t150\t7\t0.25\r\n\r\nG2\t\tm2\tX\t9\t8\tNA"),
                       "", kAll, ok, console);
  ASSERT_TRUE(ok) << console;
  ASSERT_EQ(rows.size(), 2u);
  // The concatenation is gene "G1", gene chromosome "1" and marker chromosome "2".
  EXPECT_EQ(rows[0].gene + rows[0].geneChr + rows[0].markerChr, "G112");
  EXPECT_EQ(rows[0].position, 150);
  EXPECT_EQ(rows[0].locus, 7);
  EXPECT_EQ(rows[0].p, 0.25);
  EXPECT_EQ(rows[1].kind, PKind::kNA);
  // An empty GChr field gives an empty string rather than refusing the row.
  EXPECT_EQ(rows[1].geneChr, "");

  // Amalgamated table: a locus sits in the middle of its first and last marker.
  rows = readRows(writeTable("a.lres",
                             "Gene\tGChr\tMarkers\tLChr\tPositions\tSize\tLocus\tPval\n"
                             "G1\t1\ta/b/c\t1\t100/150/301\t3\t4\t1e-05"),
                  "", kAll, ok, console);
  ASSERT_TRUE(ok) << console;
  // Positions 100/150/301 give (100 + 301) / 2 = 200.5, which is stored as 200.
  EXPECT_EQ(rows.at(0).position, 200);
  EXPECT_EQ(rows.at(0).p, 1e-05);

  // Corrected table: the raw p-value, not the corrected one.
  rows = readRows(writeTable("a.cres",
                             "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval\tFDR_Pval\n"
                             "G1\t1\tm1\t1\t5\t1\t0.001\t0.04"),
                  "", kAll, ok, console);
  ASSERT_TRUE(ok) << console;
  // With a FDR_Pval column present, Pval is still the column read.
  EXPECT_EQ(rows.at(0).p, 0.001);

  // Network table: the partner's p-value and gene by default, the window gene's on request.
  const std::string net = writeTable(
      "n.res",
      "IGene\tIGChr\tOGene\tOGChr\tMarker\tMChr\tPosition\tLocus\tOPval\tIPval\n"
      "P1\t2\tW1\t1\tm1\t1\t77\t3\t0.5\t0.001");
  // With no p column named, IPval is read together with IGene and IGChr (P1 on chromosome 2).
  // Naming OPval switches both the p-value and the gene to the O columns (W1 on 1).
  rows = readRows(net, "", kAll, ok, console);
  ASSERT_TRUE(ok) << console;
  EXPECT_EQ(rows.at(0).gene + rows.at(0).geneChr, "P12");
  EXPECT_EQ(rows.at(0).p, 0.001);
  rows = readRows(net, "OPval", kAll, ok, console);
  ASSERT_TRUE(ok) << console;
  EXPECT_EQ(rows.at(0).gene + rows.at(0).geneChr, "W11");
  EXPECT_EQ(rows.at(0).p, 0.5);
}

TEST(ResultTable, RefusesRowsItCannotPlace) {
  const std::string header = "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval\n";
  const struct {
    std::string body;
    NeededColumns need;
    std::string message;
  } cases[] = {
      {"G1\t1\tm1\t1\t5\t1\t0.5\nG1\t1\tm1", {}, "ERROR: Line 3 of "},
      {"G1\t1\tm1\t1\tfive\t1\t0.5", kAll, "has a position that is not a number"},
      {"G1\t1\tm1\t1\t5\tL\t0.5", kAll, "has a locus that is not a number"},
      {"G1\t1\tm1\t1\t-5\t1\t0.5", kAll, "has a position that is not a number"},
  };
  for (const auto& c : cases) {
    bool ok;
    std::string console;
    readRows(writeTable("bad.res", header + c.body), "", c.need, ok, console);
    EXPECT_FALSE(ok) << c.body;
    EXPECT_NE(console.find(c.message), std::string::npos) << console;
  }
  // Columns the plot does not need may be anything.
  bool ok;
  std::string console;
  // With {} needs, the unparsable position "five" and locus "L" are accepted and the row is still
  // read.
  auto rows = readRows(writeTable("qq.res", header + "G1\t1\tm1\t1\tfive\tL\t0.5"), "", {}, ok,
                       console);
  EXPECT_TRUE(ok) << console;
  EXPECT_EQ(rows.size(), 1u);
  // A table without the needed column says which.
  readRows(writeTable("nochr.res", "Gene\tPval\nG1\t0.5"), "", kAll, ok, console);
  EXPECT_FALSE(ok);
  EXPECT_NE(console.find("has no GChr column"), std::string::npos) << console;
}

}  // namespace tavix
