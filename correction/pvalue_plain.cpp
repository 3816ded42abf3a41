#include "correction/pvalue_plain.h"

#include <vector>

#include "util/routinefun.h"

Pvalue::Pvalue(const double& pValue, const std::string& tagAlong, const double& pValueCorr)
    : pValue(pValue), tagAlong(tagAlong), pValueCorr(pValueCorr) {}

Pvalue::Pvalue(const std::string& line, const char& delim) {
  std::vector<std::string> pieces = parsestrrevone(line, delim);
  pValue = strtof(pieces[1]);
  tagAlong = std::move(pieces[0]);
}
