/*
 * Checks the exact text of a per-gene row with and without a beta fit, and that the row has as
 * many fields as the header.
 */
#include "mapping/generow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tavix {

TEST(GeneRow, FieldsOfTheHeaderWithAndWithoutABetaFit) {
  const Gene gene({1, 2, 3}, "G7", "chr2", 100, 200);
  const Marker2 best({1, 2, 2}, "rs9", "chr2", 150, 3);
  GenePermutation r;
  r.pval = 0.001;
  r.permutations = 1000;
  r.empirical = 0.002;
  r.gene = 0.0015;
  std::string row;
  appendGeneRow(row, gene, 4, best, r);
  EXPECT_EQ(row, "\nG7\tchr2\t4\trs9\tchr2\t150\t3\t0.001\t1000\t0.002\tNA\tNA\t0.0015");
  const std::string header = kGeneResultHeader;
  // Equal tab counts mean the row has as many columns as the header.
  EXPECT_EQ(std::count(row.begin(), row.end(), '\t'),
            std::count(header.begin(), header.end(), '\t'));

  // With a fit, the two NA fields become the shape values.
  r.fitted = true;
  r.shapeA = 1.5;
  r.shapeB = 250;
  row.clear();
  appendGeneRow(row, gene, 4, best, r);
  EXPECT_EQ(row, "\nG7\tchr2\t4\trs9\tchr2\t150\t3\t0.001\t1000\t0.002\t1.5\t250\t0.0015");
}

}  // namespace tavix
