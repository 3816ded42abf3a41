// ciseqtl with covariates and per-gene permutations, run as the command runs: the
// per-gene table depends on the seed only, never on the thread count, the output
// threshold or the chunk, and the permutations leave the nominal table as it was
// under the same chi-square tail.
// GCC 12 reports a false overlap when a literal is assigned to a std::string here
// (its bug 105329).
#pragma GCC diagnostic ignored "-Wrestrict"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "mapping/ciseqtl.h"
#include "mapping/mapsettings.h"
#include "mapping/scanoptions.h"
#include "tests/support/simdata.h"

namespace tavix {

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Everything after the header line.
std::string rowsOf(const std::string& table) {
  const size_t eol = table.find('\n');
  return eol == std::string::npos ? std::string() : table.substr(eol);
}

int quietly(const MappingSettings& s) {
  testing::internal::CaptureStdout();
  const int status = ciseqtlProcess(s);
  testing::internal::GetCapturedStdout();
  return status;
}

// Two covariates over the samples of the expression table at expPath, with a seed.
void writeCovariates(const std::string& expPath, const std::string& path) {
  std::ifstream in(expPath, std::ios::binary);
  std::string header;
  std::getline(in, header);
  const size_t tab = header.find('\t');
  const std::string samples = header.substr(tab);
  const size_t n = static_cast<size_t>(std::count(samples.begin(), samples.end(), '\t'));
  std::mt19937_64 rng(77);
  std::normal_distribution<double> gauss;
  std::ofstream out(path, std::ios::binary);
  out << "ID" << samples << "\nbatch";
  for (size_t i = 0; i < n; ++i) out << '\t' << rng() % 2;
  out << "\nscore";
  for (size_t i = 0; i < n; ++i) out << '\t' << gauss(rng);
  out << '\n';
}

class CisStudy : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "cisstudy/";
    std::filesystem::create_directories(dir_);
    SimSizes sizes;
    sizes.samples = 70;
    sizes.markers = 900;
    sizes.genes = 23;
    sizes.chromosomes = 3;
    sizes.seed = 31;
    ASSERT_TRUE(simulateMappingData(dir_, sizes));
    const SimPaths p = simPaths(dir_);
    writeCovariates(p.exp, dir_ + "cov.txt");
    base_.markerFile = p.lmar;
    base_.expressionFile = p.exp;
    base_.coordinateFile = p.gen;
    base_.covariateFile = dir_ + "cov.txt";
    base_.window = 200000;
    base_.permutations = 150;
    base_.seed = {9, "9"};
  }

  std::string dir_;
  MappingSettings base_;
};

TEST_F(CisStudy, PerGeneTableDependsOnTheSeedOnly) {
  MappingSettings ref = base_;
  ref.resultFile = dir_ + "ref.res";
  ref.geneResultFile = dir_ + "ref_genes.res";
  ASSERT_EQ(quietly(ref), 0);
  const std::string genes = slurp(ref.geneResultFile), nominal = slurp(ref.resultFile);
  ASSERT_GT(std::count(genes.begin(), genes.end(), '\n'), 10);

  // Without permutations, and with the tail that -permute chooses, the nominal table is
  // the same.
  MappingSettings plain = base_;
  plain.permutations = 0;
  plain.pvalue = {effectivePvalue(base_) == "exact", effectivePvalue(base_)};
  plain.resultFile = dir_ + "plain.res";
  ASSERT_EQ(quietly(plain), 0);
  EXPECT_EQ(slurp(plain.resultFile), nominal);

  const struct {
    const char* threads;
    const char* pmax;
    int stopHits;
  } variants[] = {{"2", "", 10},     {"3", "", 10}, {"1", "0.01", 10}, {"2", "0.01", 10},
                  {"3", "1e-4", 10}, {"3", "", 0},  {"2", "0.5", 3}};
  for (const auto& v : variants) {
    SCOPED_TRACE(std::string("-threads ") + v.threads + " -pmax '" + v.pmax + "' -stophits " +
                 std::to_string(v.stopHits));
    MappingSettings s = base_;
    s.threads = {std::stoll(v.threads), v.threads};
    s.pmax = {*v.pmax ? std::stod(v.pmax) : 1.0, v.pmax};
    s.stopHits = v.stopHits;
    s.resultFile = dir_ + "v.res";
    s.geneResultFile = dir_ + "v_genes.res";
    ASSERT_EQ(quietly(s), 0);
    if (v.stopHits == base_.stopHits) { EXPECT_EQ(slurp(s.geneResultFile), genes); }
    if (*v.pmax == 0) {
      EXPECT_EQ(slurp(s.resultFile), nominal);
    } else {
      EXPECT_LT(slurp(s.resultFile).size(), nominal.size());
    }
    if (v.stopHits != base_.stopHits) {
      // Other stops give other rows, the same for every thread count.
      MappingSettings one = s;
      one.threads = {1, "1"};
      one.geneResultFile = dir_ + "one_genes.res";
      ASSERT_EQ(quietly(one), 0);
      EXPECT_EQ(slurp(one.geneResultFile), slurp(s.geneResultFile));
    }
  }

  // Another seed draws other permutations.
  MappingSettings other = base_;
  other.seed = {10, "10"};
  other.resultFile = dir_ + "other.res";
  other.geneResultFile = dir_ + "other_genes.res";
  ASSERT_EQ(quietly(other), 0);
  EXPECT_NE(slurp(other.geneResultFile), genes);

  // A gene's stream follows its place in the whole list: chunks join to the whole table.
  for (int n : {2, 5}) {
    std::string joined;
    for (int k = 1; k <= n; ++k) {
      MappingSettings s = base_;
      s.threads = k % 2 ? Setting<long long>{1, "1"} : Setting<long long>{2, "2"};
      s.resultFile = dir_ + "part.res";
      s.geneResultFile = dir_ + "part_genes.res";
      s.chunking.chunk = k;
      s.chunking.nchunks = n;
      ASSERT_EQ(quietly(s), 0) << k << " of " << n;
      joined += rowsOf(slurp(s.geneResultFile));
    }
    EXPECT_EQ(joined, rowsOf(genes)) << n << " chunks";
  }
}

}  // namespace

}  // namespace tavix
