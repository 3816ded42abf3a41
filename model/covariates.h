// The covariate table: a header of sample names (first field a label), then one row
// per covariate: its name and one value per sample. Read against the sample names of
// the expression table, which must be the same and in the same order.
#pragma once

#include <string>
#include <vector>

namespace tavix {

struct CovariateTable {
  std::vector<std::string> names;           // covariate names, table order
  std::vector<std::vector<double>> values;  // per covariate, one value per sample
};

// Reads path into table, checking its samples against expressionSamples (the sample
// names of expressionPath). Prints "\nERROR: ..." naming the file, line, covariate and
// sample (a differing sample, a missing or non-numeric value, a row of the wrong length,
// no covariate at all) and returns false.
bool readCovariateTable(const std::string& path, const std::vector<std::string>& expressionSamples,
                        const std::string& expressionPath, CovariateTable& table);

}  // namespace tavix
