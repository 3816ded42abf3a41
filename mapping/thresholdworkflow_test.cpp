// The threshold workflow: transeqtl -pmax P, then amtcorr -ntests N (N the printed number
// of tests), writes the same corrected table as amtcorr -pcutoff P on the full table.
// GCC 12 reports a false overlap when a literal is assigned to a std::string here
// (its bug 105329).
#pragma GCC diagnostic ignored "-Wrestrict"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "correction/amtcorr.h"
#include "correction/mtcorr.h"
#include "mapping/transeqtl.h"
#include "tests/support/simdata.h"

namespace tavix {

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(ThresholdWorkflow, ThresholdedTableCorrectsLikeTheFullOne) {
  const std::string dir = ::testing::TempDir() + "workflow/";
  std::filesystem::create_directories(dir);
  SimSizes sizes;
  sizes.samples = 60;
  sizes.markers = 400;
  sizes.genes = 30;
  sizes.chromosomes = 3;
  sizes.seed = 12;
  ASSERT_TRUE(simulateMappingData(dir, sizes));
  const SimPaths p = simPaths(dir);
  const std::string full = dir + "wf_full.res", cut = dir + "wf_cut.res";
  testing::internal::CaptureStdout();
  ASSERT_EQ(transeqtlProcess(p.lmar, p.exp, p.gen, full, 50000, 0.95f, 0.05f, 6.635f), 0);
  testing::internal::GetCapturedStdout();
  for (double pmax : {1e-3, 0.01, 0.05}) {
    MappingSettings s;
    s.markerFile = p.lmar;
    s.expressionFile = p.exp;
    s.coordinateFile = p.gen;
    s.resultFile = cut;
    s.pmax = {pmax, std::to_string(pmax)};
    s.threads = {2, "2"};
    testing::internal::CaptureStdout();
    ASSERT_EQ(transeqtlProcess(s), 0);
    const std::string console = testing::internal::GetCapturedStdout();
    const size_t at = console.find("Tests: ");
    ASSERT_NE(at, std::string::npos) << console;
    const long long tests = std::stoll(console.substr(at + 7));
    for (char method : {'B', 'F'}) {
      testing::internal::CaptureStdout();
      ASSERT_EQ(aMTCorr(full, dir + "wf_a.cres", method, pmax), 0);
      ASSERT_EQ(aMTCorr(cut, dir + "wf_b.cres", method, 1, tests), 0);
      testing::internal::GetCapturedStdout();
      const std::string want = slurp(dir + "wf_a.cres");
      EXPECT_EQ(slurp(dir + "wf_b.cres"), want) << pmax << " " << method;
      EXPECT_GT(std::count(want.begin(), want.end(), '\n'), 2) << "rows pass " << pmax;
    }
    // Fewer tests than the table's p-values is refused.
    testing::internal::CaptureStdout();
    EXPECT_EQ(mTCorr(cut, dir + "wf_c.cres", 'B', 1), 1);
    testing::internal::GetCapturedStdout();
  }
}

}  // namespace tavix
