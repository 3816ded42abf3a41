/*
 * Tests amtcorr against the string-stream reference correctPlain on random tables, against mtcorr
 * when the cutoff keeps every test, and checks that cutoffs outside 0 to 1 are refused.
 */
#include "correction/amtcorr.h"

#include <limits>

#include "correction/correction_plain.h"
#include "correction/corrtestutil.h"
#include "correction/mtcorr.h"
#include "util/console.h"

namespace tavix {

using AmtcorrFiles = CorrectionFiles;

TEST_F(AmtcorrFiles, MatchesPlainReferenceOnRandomTables) {
  std::mt19937_64 rng(13);
  for (int round = 0; round < 40; ++round) {
    // Every tenth round uses a table of 5000 rows; the others have 0 to 399 rows, so empty tables
    // are tried too.
    write("in.lres", randomTable(rng, round % 10 == 0 ? 5000 : rng() % 400));
    // 0 and 1 are the two edges of the accepted cutoff range.
    for (double cutoff : {0.0, 0.01, 0.05, 0.5, 1.0}) {
      for (char method : {'B', 'F'}) {
        ASSERT_EQ(aMTCorr(path("in.lres"), path("out.cres"), method, cutoff), kExitOk);
        ASSERT_EQ(read("out.cres"), correctPlain(path("in.lres"), method, cutoff, false))
            << "round " << round << " cutoff " << cutoff << " method " << method;
      }
    }
  }
}

// With every test kept the two commands agree, apart from the rows without a test
// that only mtcorr writes.
TEST_F(AmtcorrFiles, CutoffOneEqualsMtcorr) {
  std::mt19937_64 rng(17);
  for (int round = 0; round < 20; ++round) {
    std::string table = "H";
    // From 1 to 200 rows, each with one tab and a p-value from 0 to below 1, so every row is a
    // test.
    for (int i = 0, n = 1 + rng() % 200; i < n; ++i) {
      std::string s;
      appendDouble(s, std::uniform_real_distribution<>(0, 1)(rng));
      table += "\nr" + std::to_string(i) + "\t" + s;
    }
    write("in.res", table);
    for (char method : {'B', 'F'}) {
      ASSERT_EQ(aMTCorr(path("in.res"), path("a.cres"), method, 1.0), kExitOk);
      ASSERT_EQ(mTCorr(path("in.res"), path("m.cres"), method), kExitOk);
      ASSERT_EQ(read("a.cres"), read("m.cres"));
    }
  }
}

TEST_F(AmtcorrFiles, CutoffOutsideUnitRangeIsRejected) {
  write("in.res", "H\na\t0.5");
  // The negative denormal is the closest value below 0, and NaN fails every comparison.
  for (double cutoff : {-0.1, 1.5, -std::numeric_limits<double>::denorm_min(),
                        std::numeric_limits<double>::quiet_NaN()}) {
    clearConsole();
    EXPECT_EQ(aMTCorr(path("in.res"), path("out.cres"), 'B', cutoff), kExitError);
    // The refusal comes from the file check, whose message opens the console text.
    EXPECT_EQ(console().rfind("ERROR: One or more of the necessary files", 0), 0u) << console();
    // A refused run leaves no output file behind.
    EXPECT_FALSE(exists("out.cres"));
  }
}

}  // namespace tavix
