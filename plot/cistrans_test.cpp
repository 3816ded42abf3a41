#include "plot/cistrans.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "plot/plotcommand.h"
#include "util/capture_testutil.h"

namespace tavix {

TEST(CisTrans, FileSizeIsBoundedWhateverTheContigs) {
  // 200,000 marker contigs and as many gene contigs, every row drawn: every cell may
  // hold a pair of chromosomes of its own, and no contig may add a grid line of its own.
  std::mt19937_64 rng(23);
  const int contigs = 200000;
  const std::string dir = ::testing::TempDir();
  {
    std::ofstream gen(dir + "cistrans_contigs.gen", std::ios::binary);
    gen << "GeneID\tChr\tStart\tEnd";
    for (int g = 0; g < contigs; ++g) gen << "\nG" << g << "\tgene_contig_" << g << "\t1000\t3000";
    std::ofstream res(dir + "cistrans_contigs.res", std::ios::binary);
    res << "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval";
    for (int i = 0; i < 2 * contigs; ++i)
      res << "\nG" << rng() % contigs << "\tx\tm\tmarker_contig_" << rng() % contigs << '\t'
          << 100 + rng() % 50000 << "\t1\t" << (i % 7 == 0 ? 0.0 : 1e-9);
  }
  PlotSettings s;
  s.type = "cistrans";
  s.in = dir + "cistrans_contigs.res";
  s.gin = dir + "cistrans_contigs.gen";
  s.out = dir + "cistrans_contigs.svg";
  s.cut = 1;
  int status = 1;
  const std::string console = captureCout([&] { status = plotResults(s); });
  ASSERT_EQ(status, 0) << console;
  std::ifstream in(s.out, std::ios::binary | std::ios::ate);
  EXPECT_LE(static_cast<long long>(in.tellg()), kCisTransMaxBytes);
}

}  // namespace tavix
