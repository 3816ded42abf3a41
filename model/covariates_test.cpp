/*
 * Writes small tables into the test temporary directory and checks readCovariateTable. A good
 * table must parse despite CR line ends, a blank line, signs and exponents. Every bad table must
 * return false with exactly one error message naming the file, line, covariate or sample. The
 * expected sample names come from readExpressionSamples, so the two readers are checked to agree.
 */
#include "model/covariates.h"

#include <gtest/gtest.h>

#include <fstream>

#include "model/mapinput.h"

namespace tavix {

namespace {

// The prefix keeps these files apart from other tests' files in the shared directory, and binary
// mode writes the \r bytes exactly as given.
std::string writeFile(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "covariates_" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

const std::vector<std::string> kSamples{"S1", "S2", "S3"};

}  // namespace

TEST(Covariates, ReadsRowsAndTheExpressionSampleNames) {
  // The header ends in \r\n, so the last sample name must come back without the carriage return.
  const std::string exp = writeFile("a.exp", "Gene\tS1\tS2\tS3\r\nG1\t1\t2\t3\n");
  std::vector<std::string> samples;
  ASSERT_TRUE(readExpressionSamples(exp, samples));
  EXPECT_EQ(samples, kSamples);
  const std::string cov = writeFile("a.txt",
                                    "ID\tS1\tS2\tS3\r\nsex\t0\t1\t+1\r\n\nage\t31.5\t-2e1\t0.25");
  CovariateTable t;
  ASSERT_TRUE(readCovariateTable(cov, samples, exp, t));
  EXPECT_EQ(t.names, (std::vector<std::string>{"sex", "age"}));
  // "+1" reads as 1, and below "-2e1" reads as -20.
  EXPECT_EQ(t.values[0], (std::vector<double>{0, 1, 1}));
  EXPECT_EQ(t.values[1], (std::vector<double>{31.5, -20, 0.25}));
}

TEST(Covariates, BadTablesNameTheSampleOrValue) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each case holds one fault. They are, in turn: a different sample order, too few or too many
  // header samples, no header, no rows, an empty or a missing value, non-numeric or infinite text,
  // extra values and a nameless row.
  const Case cases[] = {
      {"ID\tS1\tS3\tS2\nsex\t0\t1\t1",
       "ERROR: Samples of covariate table @ and expression table E.exp differ first at sample "
       "column 2: 'S3' against 'S2'."},
      {"ID\tS1\tS2\nsex\t0\t1",
       "ERROR: Samples of covariate table @ and expression table E.exp differ first at sample "
       "column 3: no sample against 'S3'."},
      {"ID\tS1\tS2\tS3\tS4\nsex\t0\t1\t1\t1",
       "ERROR: Samples of covariate table @ and expression table E.exp differ first at sample "
       "column 4: 'S4' against no sample."},
      {"", "ERROR: Covariate table @ has no header line."},
      {"ID\tS1\tS2\tS3\n", "ERROR: Covariate table @ holds no covariate."},
      {"ID\tS1\tS2\tS3\nsex\t0\t\t1",
       "ERROR: Line 2 of @: covariate sex has no value for sample S2."},
      {"ID\tS1\tS2\tS3\nsex\t0\t1",
       "ERROR: Line 2 of @: covariate sex has no value for sample S3."},
      {"ID\tS1\tS2\tS3\nsex\t0\t1\t1\nage\t1\tNA\t3",
       "ERROR: Line 3 of @: covariate age has the value 'NA' for sample S2, which is not a finite "
       "number."},
      {"ID\tS1\tS2\tS3\nage\t1\t2.5x\t3",
       "ERROR: Line 2 of @: covariate age has the value '2.5x' for sample S2, which is not a "
       "finite number."},
      {"ID\tS1\tS2\tS3\nage\t1\tinf\t3",
       "ERROR: Line 2 of @: covariate age has the value 'inf' for sample S2, which is not a finite "
       "number."},
      {"ID\tS1\tS2\tS3\nage\t1\t2\t3\t4",
       "ERROR: Line 2 of @: covariate age has more values than the header has samples."},
      {"ID\tS1\tS2\tS3\n\t1\t2\t3", "ERROR: Line 2 of @: the covariate has no name."},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string path = writeFile(std::string("bad") + std::to_string(k++), c.text);
    CovariateTable t;
    // Errors go to standard output, so the output is captured and compared whole, leading newline
    // included.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(readCovariateTable(path, kSamples, "E.exp", t));
    const std::string out = testing::internal::GetCapturedStdout();
    // The reader names the file as given; @ stands for it in the table.
    std::string want = std::string("\n") + c.error + "\n";
    // Replacing every @ keeps the check right for a message that names the path more than once.
    for (size_t at; (at = want.find('@')) != std::string::npos;)
      want = want.substr(0, at) + path + want.substr(at + 1);
    EXPECT_EQ(out, want) << c.text;
  }
  CovariateTable t;
  testing::internal::CaptureStdout();
  // No file of this name is written, so the reader must report that it cannot open it.
  EXPECT_FALSE(readCovariateTable(::testing::TempDir() + "covariates_none", kSamples, "E.exp", t));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: Cannot open input file"),
            std::string::npos);
}

}  // namespace tavix
