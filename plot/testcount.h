// The number of tests behind a plotted table, and thresholds written for a reader.
#pragma once

#include <string>

#include "plot/plotsettings.h"

namespace tavix {

// -ntests when given, else the table's `pvalues`; prints an ERROR line and returns false
// when -ntests is below the p-values the table holds.
bool testsBehind(const PlotSettings& s, long long pvalues, const std::string& path,
                 long long& tests);

// A p-value threshold as a reader writes it: 0.001, 1e-8, 1.85e-7 (at most three
// significant digits when more would be needed).
std::string thresholdText(double p);

}  // namespace tavix
