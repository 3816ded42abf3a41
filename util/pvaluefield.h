// The p-value field of result tables, the one rule every reader of it follows: the
// text is read as a stream extraction would read a number.
#pragma once

#include <cmath>
#include <string_view>

#include "util/fastnum.h"

namespace tavix {

// What a p-value field holds.
enum class PField {
  kTest,      // a p-value of a test: neither negative nor NaN (it may exceed 1)
  kNegative,  // a number below 0 or NaN: -1 marks a test that could not be computed
  kNoNumber,  // no number at all (NA, empty); p is then 0
};

// Reads the field into p and says what it holds. Inline: the corrections call it once
// per row.
inline PField readPField(std::string_view field, double& p) {
  if (!scanDouble(field, p)) return PField::kNoNumber;
  return std::isnan(p) || p < 0 ? PField::kNegative : PField::kTest;
}

// True when the field holds the p-value of a test.
inline bool readTestPValue(std::string_view field, double& p) {
  return readPField(field, p) == PField::kTest;
}

}  // namespace tavix
