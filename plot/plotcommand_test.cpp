/*
 * Runs each of the four plot types end to end on one generated table and checks that the console
 * shows exactly one progress bar, all stars, between the "100%" scale line and "[Done]".
 * writeTable also writes a small gene-coordinate file beside the table, which the region and
 * cis-trans plots need.
 */
#include "plot/plotcommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "util/capture_testutil.h"

namespace tavix {

namespace {

std::string writeTable(int rows) {
  const std::string path = ::testing::TempDir() + "plotcmd.res";
  std::ofstream out(path, std::ios::binary);
  out << "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval";
  std::mt19937 rng(9);
  for (int i = 0; i < rows; ++i)
    out << "\nG" << i % 50 << "\t1\tm\t" << 1 + i % 3 << '\t' << rng() % 1000000 << '\t' << i % 7
        << '\t' << (rng() % 1000 + 1) / 1000.0;
  std::ofstream(::testing::TempDir() + "plotcmd.gen", std::ios::binary)
      << "GeneID\tChr\tStart\tEnd\nG1\t1\t5000\t9000\nG2\t2\t100\t200";
  return path;
}

}  // namespace

TEST(PlotCommand, EveryTypeShowsOneFullProgressBar) {
  const std::string table = writeTable(30000);
  for (const char* type : {"qq", "manhattan", "region", "cistrans"}) {
    PlotSettings s;
    s.in = table;
    s.type = type;
    s.gene = "G1";
    s.gin = ::testing::TempDir() + "plotcmd.gen";
    s.out = ::testing::TempDir() + "plotcmd.svg";
    std::remove(s.out.c_str());
    int status = 1;
    const std::string console = captureCout([&] { status = plotResults(s); });
    EXPECT_EQ(status, 0) << type << console;
    // The stars between the scale line and "[Done]": 49 or 50, plus the closing one.
    const size_t scale = console.find("100%\n");
    ASSERT_NE(scale, std::string::npos) << type;
    const size_t done = console.find("  [Done]", scale);
    ASSERT_NE(done, std::string::npos) << type;
    // The bar starts just past "100%\n" (five characters) and ends before the two spaces of "
    // [Done]".
    const std::string bar = console.substr(scale + 5, done - scale - 5);
    EXPECT_EQ(std::count(bar.begin(), bar.end(), '*'), static_cast<long>(bar.size())) << type;
    EXPECT_GE(bar.size(), 50u) << type;
    EXPECT_LE(bar.size(), 51u) << type;
    EXPECT_NE(console.find("Plot was stored in " + s.out), std::string::npos) << type;
  }
}

}  // namespace tavix
