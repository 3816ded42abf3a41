/*
 * Checks that ciseqtl and transeqtl give byte-identical results whether covariates are given with
 * the mapping or first removed by residualize into a separate table. It also checks that both
 * differ from mapping with no covariates. The simulated data set is shared by the three runs.
 */
#include "mapping/covadjust.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "mapping/ciseqtl.h"
#include "mapping/residualize.h"
#include "mapping/transeqtl.h"
#include "tests/support/simdata.h"

namespace tavix {

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(CovAdjust, MappingWithCovEqualsMappingTheResidualizedTable) {
  // The residual table is written in round-trip text, so nothing is lost between steps.
  const std::string dir = testing::TempDir() + "covadjust/";
  std::filesystem::create_directories(dir);
  SimSizes sizes;
  sizes.samples = 60;
  sizes.markers = 600;
  sizes.genes = 50;
  sizes.chromosomes = 2;
  ASSERT_TRUE(simulateMappingData(dir, sizes));
  const SimPaths p = simPaths(dir);
  const std::string cov = dir + "covadjust_cov.txt", resid = dir + "covadjust_resid.exp";
  {
    std::mt19937_64 rng(8);
    std::normal_distribution<double> gauss;
    std::ofstream out(cov, std::ios::binary);
    out << "ID";
    // The header lists S1 to S60, one column per simulated sample.
    for (int s = 0; s < sizes.samples; ++s) out << "\tS" << s + 1;
    out << "\nbatch";
    // A batch covariate cycling 0, 1, 2, and an age covariate with mean 40 and spread 10.
    for (int s = 0; s < sizes.samples; ++s) out << '\t' << s % 3;
    out << "\nage";
    for (int s = 0; s < sizes.samples; ++s) out << '\t' << 40 + 10 * gauss(rng);
    out << '\n';
  }
  // Keeps the step lines off the test output until 643.
  testing::internal::CaptureStdout();
  ASSERT_EQ(residualizeProcess({p.exp, cov, resid}), 0);
  MappingSettings direct;
  direct.markerFile = p.lmar;
  direct.expressionFile = p.exp;
  direct.coordinateFile = p.gen;
  direct.covariateFile = cov;
  direct.resultFile = dir + "covadjust_direct.res";
  MappingSettings twoStep = direct;
  twoStep.expressionFile = resid;
  // No covariates here, since the residual table has already been adjusted.
  twoStep.covariateFile.clear();
  twoStep.resultFile = dir + "covadjust_twostep.res";
  MappingSettings plain = twoStep;
  plain.expressionFile = p.exp;
  plain.resultFile = dir + "covadjust_plain.res";
  using Engine = int (*)(const MappingSettings&);
  // Both engines write to the same three result files, which are compared before the next engine
  // overwrites them.
  for (Engine engine : {Engine(ciseqtlProcess), Engine(transeqtlProcess)}) {
    ASSERT_EQ(engine(direct), 0);
    ASSERT_EQ(engine(twoStep), 0);
    ASSERT_EQ(engine(plain), 0);
    const std::string got = readFile(direct.resultFile);
    EXPECT_EQ(got, readFile(twoStep.resultFile));
    // Checks that the covariates changed the results, so the equality above is not trivial.
    EXPECT_NE(got, readFile(plain.resultFile));  // the covariates did change something
  }
  testing::internal::GetCapturedStdout();
}

}  // namespace tavix
