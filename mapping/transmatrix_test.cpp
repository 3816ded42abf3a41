// The matrix path of transeqtl against the linear path: byte-identical rows, failure
// lines and counts, for every threshold, p-value rule and thread count.
#include "mapping/transmatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "mapping/cisloop.h"

namespace tavix {

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Genes with coarse and fine values, constant genes and genes holding NaN; markers with
// one to five classes, none, few or many missing calls, and now and then a code the
// matrix path leaves to the linear one. Two chromosomes, so that cis pairs are left out.
MappingData randomData(std::mt19937& rng, size_t n, int genes, int markers,
                       bool chromosomesInOrder = false) {
  MappingData d;
  std::normal_distribution<double> gauss(0, 1);
  std::uniform_real_distribution<double> u(0, 1);
  for (int g = 0; g < genes; ++g) {
    std::vector<double> v(n);
    const int style = static_cast<int>(rng() % 7);
    for (size_t i = 0; i < n; ++i) {
      const double x = gauss(rng);
      v[i] = style == 0   ? std::round(x * 50) / 50
             : style == 1 ? std::round(x)
             : style == 2 ? 1.25
             : style == 3 ? static_cast<double>(i / 2)
                          : x;
    }
    if (style == 4 && n > 0 && n < 1000) v[rng() % n] = NAN;  // quadratic reference test
    if (style == 5 && n > 1) v[0] = v[1] = 40;  // a planted signal: some small p-values
    std::string id = "G";
    id += std::to_string(g);
    Gene gene(v, id);
    gene.setGenePosition(g % 3 ? "1" : "2", static_cast<int>(rng() % 200000),
                         static_cast<int>(rng() % 200000) + 200000);
    d.genes.push_back(gene);
  }
  for (int m = 0; m < markers; ++m) {
    std::vector<short> c(n);
    const int classes = 1 + static_cast<int>(rng() % 5);
    const int missStyle = static_cast<int>(rng() % 4);
    const double missRate = missStyle == 0 ? 0 : missStyle == 1 ? 0.01 : missStyle == 2 ? 0.1 : 0.6;
    for (size_t i = 0; i < n; ++i) {
      c[i] = static_cast<short>(1 + rng() % classes);
      if (u(rng) < missRate) c[i] = 0;
    }
    // Samples 0 and 1 (the planted signal) share a rare class now and then.
    if (m % 5 == 0 && n > 1) c[0] = c[1] = static_cast<short>(classes + 1 > 5 ? 5 : classes + 1);
    if (rng() % 12 == 0 && n > 0) c[rng() % n] = static_cast<short>(rng() % 2 ? 9 : -2);
    std::string id = "rs";
    id += std::to_string(m);
    const bool first = chromosomesInOrder ? m < markers / 2 : m % 2 == 1;
    d.markers.emplace_back(c, id, first ? "1" : "2", static_cast<int>(rng() % 500000), m / 3);
  }
  return d;
}

struct Run {
  std::string rows, console;
  MapCounts counts;
};

template <class Analyze>
Run run(const std::string& path, Analyze analyze) {
  Run r;
  OutFile out;
  EXPECT_TRUE(out.open(path));
  testing::internal::CaptureStdout();
  ProgressBar bar(10);
  r.counts = analyze(out, &bar);
  r.console = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(out.close());
  r.rows = slurp(path);
  std::remove(path.c_str());
  return r;
}

void expectSameAsLinear(const MappingData& d, int window, const char* what, bool allRules) {
  // One file per test: ctest runs the tests of this file side by side.
  const std::string path = ::testing::TempDir() + "transmatrix_" +
                           testing::UnitTest::GetInstance()->current_test_info()->name() + ".res";
  const StartMarkerIndex chrs(d.markers);
  const PassingMarkers passing = passingMarkers(d.markers, chrs,
                                                std::vector<char>(d.markers.size(), 1));
  struct Rule {
    bool exact, thresholded;
    double pmax;
  };
  const Rule rules[] = {{false, false, 1}, {false, true, 1e-3}, {false, true, 0.05},
                        {true, true, 0.2}, {false, true, 1},    {true, false, 1}};
  for (const Rule& r : rules) {
    if (!allRules && (r.exact || r.pmax > 0.01)) continue;
    ScanOptions linear;
    linear.rule = PvalueRule(r.exact, r.thresholded, r.pmax);
    const Run want = run(path, [&](OutFile& out, ProgressBar* bar) {
      return transAnalyze(d, chrs, passing, window, linear, out, bar);
    });
    for (int threads : {1, 2, 3}) {
      ScanOptions opt = linear;
      opt.threads = threads;
      const Run got = run(path, [&](OutFile& out, ProgressBar* bar) {
        return transAnalyzeMatrix(d, chrs, passing, window, opt, out, bar);
      });
      ASSERT_EQ(got.rows, want.rows) << what << " pmax " << r.pmax << " threads " << threads;
      ASSERT_EQ(got.console, want.console) << what << " threads " << threads;
      EXPECT_EQ(got.counts.tests, want.counts.tests) << what;
      EXPECT_EQ(got.counts.failed, want.counts.failed) << what;
      EXPECT_EQ(got.counts.rows, want.counts.rows) << what;
      if (threads != 2) continue;
      // The linear path on threads gives the same as well.
      const Run linearThreads = run(path, [&](OutFile& out, ProgressBar* bar) {
        return transAnalyze(d, chrs, passing, window, opt, out, bar);
      });
      ASSERT_EQ(linearThreads.rows, want.rows) << what << " linear, threads " << threads;
      ASSERT_EQ(linearThreads.console, want.console) << what;
    }
    if (r.thresholded && r.pmax < 1 && want.counts.tests > 20) {
      EXPECT_GT(want.counts.tests, want.counts.rows) << what << " the threshold drops rows";
    }
  }
}

}  // namespace

TEST(TransMatrix, ByteIdenticalToLinearOnRandomTables) {
  std::mt19937 rng(90210);
  for (size_t n : {1, 2, 9, 64, 130}) {
    const MappingData d = randomData(rng, n, 21, 70);
    expectSameAsLinear(d, 50000, "small", true);
  }
  // Across gene and marker block boundaries.
  const MappingData wide = randomData(rng, 40, 530, 1100);
  expectSameAsLinear(wide, 50000, "wide", false);
  // Chromosomes in table order: most marker blocks lie on one chromosome, far from the
  // windows of the other chromosome's genes.
  const MappingData ordered = randomData(rng, 40, 24, 2100, true);
  expectSameAsLinear(ordered, 50000, "ordered", false);
}

TEST(TransMatrix, ByteIdenticalAtTheExactnessBound) {
  std::mt19937 rng(4095);
  for (size_t n : {size_t{4095}, size_t{4096}}) {
    const MappingData d = randomData(rng, n, 5, 9);
    expectSameAsLinear(d, 1000, "bound", false);
  }
}

}  // namespace tavix
