// Amalgamation pass of the long-to-wide conversion: the per-sample working files
// joined side by side, by rank, into the unsorted wide table in the output file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/ltw_workfiles.h"

namespace tavix {

// The genotype of a working-file line: its fourth tab-separated field (one trailing
// '\r' dropped when it is the last field); empty when the line has fewer fields.
std::string_view ltwFourthField(std::string_view line);

// Runs iteration 1 (the first sample and the header) and the groups after it.
// Checks that every sample lists the first sample's markers in the same order.
// Sets markerCount to the first sample's record count. Prints its titles and bars;
// returns false after a reported error.
// Also checks that no marker occurs twice and that every sample gives a marker the first
// sample's chromosome and position. `linesOf(sample, marker)` names the long table's
// lines of a record for those errors ("line 5 of FILE").
using LtwLinesOf = std::function<std::string(const std::string&, std::string_view)>;
bool ltwAmalgamation(const std::vector<LtwSample>& samples, LtwWorkspace& ws,
                     long long& markerCount, const LtwLinesOf& linesOf);

}  // namespace tavix
