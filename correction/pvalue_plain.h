// One result row while its p-value is corrected: the raw p-value, the row's text
// in front of its last tab (carried through untouched) and the corrected value.
#pragma once

#include <string>

namespace tavix {

class Pvalue {
 public:
  Pvalue() = default;
  Pvalue(const double& pValue, const std::string& tagAlong, const double& pValueCorr);
  // Splits the line at its last tab; the piece after it is the p-value (read as a
  // stream extraction would, 0 when it is not a number), the piece before it the
  // tag-along text.
  explicit Pvalue(const std::string& line);
  Pvalue(const Pvalue&) = default;
  Pvalue& operator=(const Pvalue&) = default;
  virtual ~Pvalue() = default;

  double returnPValue() const { return pValue; }
  std::string returnTagAlong() const { return tagAlong; }
  double returnPValueCorr() const { return pValueCorr; }
  void correctPValue(const double& corrected) { pValueCorr = corrected; }

  // Orderings by raw p-value only.
  bool operator<(const Pvalue& o) const { return pValue < o.pValue; }
  bool operator<=(const Pvalue& o) const { return pValue <= o.pValue; }
  bool operator>(const Pvalue& o) const { return pValue > o.pValue; }
  bool operator>=(const Pvalue& o) const { return pValue >= o.pValue; }
  bool operator==(const Pvalue& o) const { return pValue == o.pValue; }
  bool operator!=(const Pvalue& o) const { return pValue != o.pValue; }

 private:
  double pValue = 0;
  std::string tagAlong;
  double pValueCorr = 0;
};

}  // namespace tavix
