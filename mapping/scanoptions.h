// The options that shape a mapping scan rather than its pairs: the output threshold,
// the thread count and the p-value distribution.
#pragma once

#include "mapping/mapsettings.h"
#include "mapping/pvaluerule.h"

#include <string>

// What each option takes, and its check (empty -pmax: every row).
inline constexpr const char* kPmaxWants = "a p-value above 0 and at most 1";
inline constexpr const char* kThreadsWants =
    "a whole number of threads from 0 to 4096 (0 for every core)";
// More threads than this is a typing error rather than a machine.
inline constexpr long long kMaxThreads = 4096;
static_assert(kMaxThreads == 4096, "kThreadsWants names the limit");
inline constexpr const char* kPvalueWants = "exact or approx";
bool validPmax(const std::string& text);
bool validThreads(const std::string& text);
bool validPvalue(const std::string& text);

// The -pvalue in force: the one given, else exact with -permute (per-gene p-values
// need the tail far below the series' floor) and approx without.
std::string effectivePvalue(const MappingSettings& s);

// -pmax: a number above 0 and at most 1, or empty for every row. -threads: a whole
// number, 0 for every core. -pvalue: exact or approx. On a bad value prints an ERROR
// line naming the option and returns false.
bool readScanOptions(const MappingSettings& s, ScanOptions& out);
