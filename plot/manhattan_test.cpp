#include "plot/manhattan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "plot/plotcommand.h"
#include "util/capture_testutil.h"

namespace tavix {

namespace {

// Size of the SVG that plot writes for a table, or -1 on failure.
long long plotSize(const std::string& table, const PlotSettings& base) {
  PlotSettings s = base;
  s.in = table;
  s.out = ::testing::TempDir() + "plotsize.svg";
  int status = 1;
  captureCout([&] { status = plotResults(s); });
  if (status != 0) return -1;
  std::ifstream in(s.out, std::ios::binary | std::ios::ate);
  return static_cast<long long>(in.tellg());
}

}  // namespace

TEST(Manhattan, FileSizeIsBoundedWhateverTheTable) {
  // The worst table for the picture: every pixel column holds strong hits, p = 0 rows
  // and rows at heights far apart (the most ink runs), on 24 chromosomes of long names.
  std::mt19937_64 rng(3);
  const std::string path = ::testing::TempDir() + "plotsize_worst.res";
  {
    std::ofstream out(path, std::ios::binary);
    out << "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval";
    for (int i = 0; i < 300000; ++i) {
      const int chr = 1 + static_cast<int>(rng() % 24);
      const long long pos = static_cast<long long>(rng() % 250000000);
      const int kind = static_cast<int>(rng() % 20);
      const double p = kind == 0 ? 0 : std::pow(10, -0.01 * static_cast<double>(rng() % 3000));
      out << "\nG\t1\tm\tchromosome_" << chr << '\t' << pos << "\t1\t" << p;
    }
  }
  for (const double cut : {0.001, 1.0}) {
    PlotSettings s;
    s.type = "manhattan";
    s.cut = cut;
    const long long size = plotSize(path, s);
    ASSERT_GT(size, 0);
    EXPECT_LE(size, kManhattanMaxBytes) << "cut " << cut;
  }
  // Thousands of contigs: every column may hold a chromosome of its own.
  const std::string contigs = ::testing::TempDir() + "plotsize_contigs.res";
  {
    std::ofstream out(contigs, std::ios::binary);
    out << "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval";
    for (int i = 0; i < 60000; ++i)
      out << "\nG\t1\tm\tscaffold_" << (i % 5000) << '\t' << 100000000 + i << "\t1\t"
          << (i % 3 == 0 ? 0.0 : std::pow(10, -0.01 * static_cast<double>(rng() % 3000)));
  }
  PlotSettings s;
  s.type = "manhattan";
  const long long size = plotSize(contigs, s);
  ASSERT_GT(size, 0);
  EXPECT_LE(size, kManhattanMaxBytesContigs);
}

}  // namespace tavix
