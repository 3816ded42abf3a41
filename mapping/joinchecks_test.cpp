/*
 * Tests the join checks by capturing console output and comparing it whole, final line feed
 * included. genesOn builds genes G1, G2, ... with two expression values each, setting a position
 * only where a chromosome is given, so each case is just a list of chromosomes. The cases cover
 * empty input, the half threshold, the coordinate warning and error, chromosomes absent for all
 * genes or for some, the cut after three names, and repeated marker names.
 */
#include "mapping/joinchecks.h"

#include <gtest/gtest.h>

#include "util/capture_testutil.h"

namespace tavix {

namespace {

// Genes G1, G2, ... on the given chromosomes; "" for a gene without coordinates.
std::vector<Gene> genesOn(const std::vector<std::string>& chrs) {
  std::vector<Gene> genes;
  for (size_t i = 0; i < chrs.size(); ++i) {
    std::string id = "G";
    id += std::to_string(i + 1);
    genes.emplace_back(std::vector<double>{1, 2}, id);
    // An empty chromosome leaves the gene without coordinates, which is how checkCoordinatesFound
    // and warnAbsentChromosomes tell it apart.
    if (!chrs[i].empty()) genes.back().setGenePosition(chrs[i], 10, 20);
  }
  return genes;
}

TEST(JoinChecks, CoordinatesFound) {
  struct Case {
    std::vector<std::string> chrs;
    bool ok;
    std::string console;
  };
  // Traced: one found of three gives 2 * 1 < 3, a warning naming G1; two empty gives found 0, the
  // error.
  const Case cases[] = {
      {{}, true, ""},
      {{"1", "1"}, true, ""},
      {{"1", ""}, true, ""},  // half is enough
      {{"", "1", ""},
       true,
       "WARNING: Only 1 of 3 genes of e.exp find coordinates in g.gen (the first without is "
       "G1); a gene without coordinates has no cis markers.\n"},
      {{"", ""},
       false,
       "ERROR: No gene of e.exp finds coordinates in g.gen (the first is G1): a line needs the "
       "gene identifier as e.exp writes it, the chromosome, start and end, separated by "
       "tabs.\n"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    const std::vector<Gene> genes = genesOn(c.chrs);
    EXPECT_EQ(captureCout([&] { ok = checkCoordinatesFound(genes, "e.exp", "g.gen"); }), c.console);
    EXPECT_EQ(ok, c.ok);
  }
}

TEST(JoinChecks, AbsentChromosomes) {
  const std::unordered_set<std::string> markerChrs = {"1", "2"};
  struct Case {
    std::vector<std::string> chrs;
    std::string console;
  };
  // In the second case, the gene without a chromosome is skipped, so both genes that have one are
  // absent. That triggers the all-absent warning with chr1 and the given first marker chromosome
  // 1. In the last case four of five are absent, so three are named before ", ...".
  const Case cases[] = {
      {{"1", "2", ""}, ""},
      {{"chr1", "", "chr2"},
       "WARNING: No gene chromosome of g.gen (such as chr1) is a marker chromosome of g.lmar "
       "(such as 1); no gene has cis markers. Check that both files name chromosomes "
       "alike.\n"},
      {{"1", "X"},
       "WARNING: 1 gene of g.gen lies on chromosomes that g.lmar does not have (G2 on X); "
       "they have no cis markers. Check that both files name chromosomes alike.\n"},
      {{"chr1", "1", "chr2", "chr3", "chrX"},
       "WARNING: 4 genes of g.gen lie on chromosomes that g.lmar does not have (G1 on chr1, G3 "
       "on chr2, G4 on chr3, ...); they have no cis markers. Check that both files name "
       "chromosomes alike.\n"},
  };
  for (const Case& c : cases) {
    const std::vector<Gene> genes = genesOn(c.chrs);
    EXPECT_EQ(
        captureCout([&] { warnAbsentChromosomes(genes, markerChrs, "1", "g.gen", "g.lmar"); }),
        c.console);
  }
  EXPECT_EQ(captureCout([&] {
              warnAbsentChromosomes(genesOn({"chr1"}), std::unordered_set<std::string>{}, "",
                                    "g.gen", "g.lmar");
            }),
            "");  // no marker: nothing to compare
}

TEST(JoinChecks, RepeatedMarkerNames) {
  std::vector<Marker2> markers;
  // m1 occurs three times and m2 twice, so two names are reported, each once.
  for (const char* id : {"m1", "m2", "m1", "m3", "m2", "m1"})
    markers.emplace_back(std::vector<short>{1, 2}, id, "1", 1, 0);
  EXPECT_EQ(captureCout([&] { warnRepeatedMarkers(markers, "g.lmar"); }),
            "WARNING: 2 marker names occur more than once in g.lmar (m1, m2); their result rows "
            "cannot be told apart.\n");
  // Keeping only m1 and m2 leaves no repeat, so nothing is printed.
  markers.resize(2);
  EXPECT_EQ(captureCout([&] { warnRepeatedMarkers(markers, "g.lmar"); }), "");
}

}  // namespace

}  // namespace tavix
