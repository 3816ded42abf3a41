/*
 * Builds a Pvalue from values, or from a line split at its last tab with the field read by
 * fastToDouble.
 */
#include "correction/pvalue_plain.h"

#include "util/fastnum.h"
#include "util/fields.h"

namespace tavix {

Pvalue::Pvalue(const double& pValue, const std::string& tagAlong, const double& pValueCorr)
    : pValue(pValue), tagAlong(tagAlong), pValueCorr(pValueCorr) {}

Pvalue::Pvalue(const std::string& line) {
  const RowParts parts = splitAtLastTab(line);
  pValue = fastToDouble(parts.field);
  tagAlong = parts.tag;
}

}  // namespace tavix
