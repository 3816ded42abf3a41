/*
 * Checks readPField and readTestPValue on a table of fields, each starting from p = 42, so the
 * kNoNumber rows also show p reset to 0.
 */
#include "util/pvaluefield.h"

#include <gtest/gtest.h>

namespace tavix {

TEST(PValueField, WhichFieldsAreTests) {
  constexpr PField T = PField::kTest, N = PField::kNegative, X = PField::kNoNumber;
  struct Case {
    const char* field;
    PField kind;
    double p;
  };
  // "-0" is a test, since -0.0 < 0 is false; " 0.5" and "0.5x" read their leading number, while
  // "nan", "inf" and the overflowing "1e999" hold no number.
  const Case cases[] = {
      {"0.25", T, 0.25}, {"1e-5", T, 1e-5}, {" 0.5", T, 0.5},  {"0.5x", T, 0.5},
      {"0", T, 0},       {"1.5", T, 1.5},   {"-0", T, -0.0},   {"1e-310", T, 1e-310},
      {"0.1", T, 0.1},   {"-1", N, -1},     {"-0.5", N, -0.5}, {"-1e-300", N, -1e-300},
      {"", X, 0},        {"NA", X, 0},      {"nan", X, 0},     {"inf", X, 0},
      {"1e999", X, 0},   {"-", X, 0},       {".", X, 0},
  };
  for (const Case& c : cases) {
    double p = 42;
    EXPECT_EQ(readPField(c.field, p), c.kind) << c.field;
    EXPECT_EQ(p, c.p) << c.field;
    EXPECT_EQ(readTestPValue(c.field, p), c.kind == T) << c.field;
  }
}

}  // namespace tavix
