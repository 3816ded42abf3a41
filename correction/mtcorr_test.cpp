/*
 * Tests mtcorr end to end on files: its output against a plain reference on random tables and its
 * FDR column against the textbook formula. Unknown methods, bad file names, unreadable inputs and
 * an output linked to the input must each fail with a message and leave no output.
 */
#include "correction/mtcorr.h"

#include "correction/amtcorr.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "correction/correction_plain.h"
#include "correction/correctionrun.h"
#include "correction/corrtestutil.h"
#include "util/console.h"
#include "util/failure.h"
#include "util/fields.h"
#include "util/pvaluefield.h"

namespace tavix {

using MtcorrFiles = CorrectionFiles;

TEST_F(MtcorrFiles, MatchesPlainReferenceOnRandomTables) {
  std::mt19937_64 rng(7);
  const double all = std::numeric_limits<double>::infinity();
  for (int round = 0; round < 60; ++round) {
    // Every tenth round asks for 5000 rows, the others for up to 399.
    write("in.res", randomTable(rng, round % 10 == 0 ? 5000 : rng() % 400));
    for (char method : {'B', 'F'}) {
      // Without a tests count, the tests are the table's valid p-values.
      ASSERT_EQ(mTCorr(path("in.res"), path("out.cres"), method), kExitOk);
      ASSERT_EQ(read("out.cres"), correctPlain(path("in.res"), method, all, true))
          << "round " << round << " method " << method;
    }
  }
}

// An unknown method stops both commands before any output exists; an empty method
// text is named as nothing, never as a NUL byte.
TEST_F(MtcorrFiles, UnknownMethodOpensNoOutput) {
  write("in.res", "Gene\tPval\ng1\t0.01\ng2\tNA");
  // The lower-case b is refused, so method letters are case-sensitive.
  const struct {
    char method;
    const char* message;
  } cases[] = {{'b', "ERROR: Unknown correction method 'b' (use B, F or Q).\n"},
               {'x', "ERROR: Unknown correction method 'x' (use B, F or Q).\n"},
               {'\0', "ERROR: Unknown correction method '' (use B, F or Q).\n"}};
  for (const auto& c : cases) {
    for (bool alternative : {false, true}) {
      clearConsole();
      // The command runner's boundary prints the refusal.
      const int status = failureBoundary([&] {
        // Both commands are tried with each method, with 0.05 as amtcorr's cutoff.
        return alternative ? aMTCorr(path("in.res"), path("out.cres"), c.method, 0.05)
                           : mTCorr(path("in.res"), path("out.cres"), c.method);
      });
      EXPECT_EQ(status, kExitError);
      EXPECT_FALSE(exists("out.cres"));
      // Equality, not a search, proves the refusal is the only line printed.
      EXPECT_EQ(console(), c.message);
    }
  }
}

// The FDR column of the written table against the textbook definition, computed
// from the exact p-values the table was made of.
TEST_F(MtcorrFiles, FdrColumnIsBenjaminiHochberg) {
  std::mt19937_64 rng(11);
  for (int round = 0; round < 40; ++round) {
    const size_t n = 1 + rng() % 300;
    std::vector<double> p(n);
    std::string table = "Gene\tPval";
    for (size_t i = 0; i < n; ++i) {
      std::string text = randomLastField(rng);
      // A field that is no test or has its sign bit set is replaced by 0.5. Every row then counts
      // as a valid test, so n is the test count.
      if (!readTestPValue(text, p[i]) || std::signbit(p[i])) text = "0.5", p[i] = 0.5;
      table += "\ng" + std::to_string(i) + '\t' + text;
    }
    write("in.res", table);
    ASSERT_EQ(mTCorr(path("in.res"), path("out.cres"), 'F'), kExitOk);
    // The sorted values give the ranks, and the output rows are compared in ascending p-value
    // order.
    std::sort(p.begin(), p.end());
    std::stringstream out(read("out.cres"));
    std::string line;
    std::getline(out, line);
    EXPECT_EQ(line, "Gene\tPval\tFDR_Pval");
    for (size_t i = 1; i <= n; ++i) {
      ASSERT_TRUE(std::getline(out, line));
      double q = 1;
      // With n tests, rank i gets the least p(j) * n / j over j from i to n, capped at 1 by
      // starting q at 1.
      for (size_t j = i; j <= n; ++j) q = std::min(q, p[j - 1] * (double(n) / double(j)));
      std::string want;
      // Formatting the expected value as the writer does makes the comparison exact on the text.
      appendDouble(want, q);
      ASSERT_EQ(splitAtLastTab(line).field, want) << "round " << round << " rank " << i;
    }
    EXPECT_FALSE(std::getline(out, line));
  }
}

TEST_F(MtcorrFiles, FailuresLeaveNoOutput) {
  write("in.res", "H\na\t0.5");
  write("in.txt", "H\na\t0.5");
  std::filesystem::create_directory(path("dir.res"));
  struct Case {
    std::string in, out;
    const char* message;
  };
  // The first three cases fail the name checks: a missing input, a wrong input extension and a
  // wrong output extension. The fourth fails at opening the output, and the fifth at reading a
  // directory as input.
  const Case cases[] = {
      {"missing.res", "out.cres", "ERROR: One or more of the necessary files"},
      {"in.txt", "out.cres", "ERROR: One or more of the necessary files"},
      {"in.res", "out.res", "ERROR: One or more of the necessary files"},
      {"in.res", "nodir/out.cres", "ERROR: Cannot open output file"},
      {"dir.res", "out.cres", "ERROR: Failed reading input file"},
  };
  for (const Case& c : cases) {
    clearConsole();
    EXPECT_EQ(mTCorr(path(c.in), path(c.out), 'F'), kExitError) << c.in;
    EXPECT_NE(console().find(c.message), std::string::npos) << console();
    EXPECT_FALSE(exists("out.cres")) << c.in;
  }
}

// An output that is a link to the input would be truncated before it is read.
TEST_F(MtcorrFiles, OutputThatIsTheInputIsRefused) {
  const std::string table = "H\na\t0.5\nb\t0.01";
  write("in.res", table);
  std::filesystem::create_symlink(path("in.res"), path("out.cres"));
  EXPECT_EQ(mTCorr(path("in.res"), path("out.cres"), 'F'), kExitError);
  EXPECT_EQ(aMTCorr(path("in.res"), path("out.cres"), 'F', 0.05), kExitError);
  EXPECT_NE(console().find("ERROR: Output file " + path("out.cres") +
                           " is the same file as input file " + path("in.res") + "."),
            std::string::npos)
      << console();
  // No APPLYING title appears, so both refusals come before any correction run starts.
  EXPECT_EQ(console().find("APPLYING"), std::string::npos);
  EXPECT_EQ(read("in.res"), table);
}

}  // namespace tavix
