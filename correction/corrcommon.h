// What mtcorr and amtcorr share: the row rule, the correction formulas, the row
// writer, and the run itself (read, sort, correct, write) over a compact store.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "correction/qvalue.h"

// A data line cut at its last tab; without a tab the tag is empty and the field is the line.
struct RowParts {
  std::string_view tag;
  std::string_view field;
};

RowParts splitAtLastTab(std::string_view line);

// True when the field holds the p-value of a test: it converts as a stream extraction
// would, and is neither negative (-1 marks a test that could not be computed) nor NaN.
bool readTestPValue(std::string_view field, double& p);

// Bonferroni value over `tests` tests, capped at 1.
inline double bonferroniValue(double p, double tests) {
  const double c = p * tests;
  return c < 1 ? c : 1;
}

// Benjamini-Hochberg step-up over the m kept p-values in ascending order, rank r
// getting min over j >= r of p(j) * (tests / j), capped at 1. pAt(i) gives the
// p-value of rank i + 1; storeQ(i, q) receives its corrected value.
template <class PAt, class StoreQ>
void fdrPass(size_t m, double tests, PAt pAt, StoreQ storeQ) {
  if (m == 0) return;
  double rank = static_cast<double>(m);
  const double top = pAt(m - 1) * (tests / rank);
  double q = top < 1 ? top : 1;
  storeQ(m - 1, q);
  for (size_t i = m - 1; i-- > 0;) {
    rank -= 1;
    const double c = pAt(i) * (tests / rank);
    if (c < q) q = c;
    storeQ(i, q);
  }
}

// "\n" tag "\t" p "\t" q.
void appendCorrectedRow(std::string& out, std::string_view tag, double p, double q);

// "\n" tag "\t" field "\tNA": a row whose last field is no test.
void appendUntestedRow(std::string& out, std::string_view tag, std::string_view field);

// What tells the two commands apart.
struct CorrectionSettings {
  const char* title;  // banner line, without its line feeds
  double cutoff;      // tests above it are counted but not kept
  bool keepUntested;  // write rows without a test after the corrected ones
  long long tests = -1;  // tests behind the table when given; -1: its valid p-values
  Pi0Method pi0 = Pi0Method::kSmoother;  // -method Q only
};

// The q-values of a Benjamini-Hochberg pass: pi0 times its values, as R's qvalue.
inline double qValue(double bh, double pi0) { return pi0 * bh; }

// Storey's q-values of p-values (each from 0 to 1) in any order, in the same order; pi0
// is stored in *pi0 when given. Equal p-values get equal q-values.
std::vector<double> storeyQValues(const std::vector<double>& p, Pi0Method method,
                                  Pi0Estimate* pi0 = nullptr);

// "pi0 (METHOD): X", and the line that says why it is 1 when it could not be estimated.
void printPi0(const Pi0Estimate& e, Pi0Method method);


// What -ntests takes: the tests behind a thresholded table (not given: the table's own
// count of p-values).
inline constexpr const char* kNtestsWants = "a whole number of tests";

// The whole command after its argument checks; returns the exit status.
int runCorrection(const std::string& inputFile, const std::string& outputFile, char method,
                  const CorrectionSettings& settings);
