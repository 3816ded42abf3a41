// The options that shape a mapping scan rather than its pairs: the output threshold,
// the thread count and the p-value distribution.
#pragma once

#include "mapping/mapsettings.h"
#include "mapping/pvaluerule.h"

// -pmax: a number above 0 and at most 1, or empty for every row. -threads: a whole
// number, 0 for every core. -pvalue: exact or approx. On a bad value prints an ERROR
// line naming the option and returns false.
bool readScanOptions(const MappingSettings& s, ScanOptions& out);
