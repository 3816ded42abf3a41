/*
 * Rows follow the header with no trailing line feed; 0.0266666666666 prints as 0.0266667, and an
 * empty tag starts its row with a tab.
 */
#include "correction/rowwriter.h"

#include <gtest/gtest.h>

#include <string>

namespace tavix {

TEST(CorrectionRows, Writers) {
  std::string out = "H";
  appendCorrectedRow(out, "g\t1", 0.02, 0.0266666666666);
  appendCorrectedRow(out, "", 1e-5, 1);
  appendUntestedRow(out, "g\t2", "NA");
  appendUntestedRow(out, "", "-1");
  EXPECT_EQ(out, "H\ng\t1\t0.02\t0.0266667\n\t1e-05\t1\ng\t2\tNA\tNA\n\t-1\tNA");
}

}  // namespace tavix
