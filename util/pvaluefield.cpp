/*
 * Reads a p-value field with scanDouble: NaN and negatives give kNegative, unreadable text gives
 * kNoNumber.
 */
#include "util/pvaluefield.h"

#include <cmath>

#include "util/fastnum.h"

PField readPField(std::string_view field, double& p) {
  if (!scanDouble(field, p)) return PField::kNoNumber;
  return std::isnan(p) || p < 0 ? PField::kNegative : PField::kTest;
}
