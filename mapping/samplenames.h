// Sample identity between the located marker table and the expression table: the
// columns are matched by position, so their header names are compared once loaded.
#pragma once

#include <string>
#include <vector>

namespace tavix {

// Compares the sample names of both headers. The same names in the same order pass
// silently; the same names in another order print an error and give false; other names
// print one warning naming the first column that differs. A name twice in one header
// is a warning naming it.
bool checkSampleNames(const std::vector<std::string>& markerSamples,
                      const std::vector<std::string>& expressionSamples,
                      const std::string& markerFile, const std::string& expressionFile);

// The same, reading both headers; false after a printed error.
bool checkSampleNames(const std::string& markerFile, const std::string& expressionFile);

}  // namespace tavix
