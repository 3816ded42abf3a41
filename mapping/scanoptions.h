// The options that shape a mapping scan rather than its pairs: the output threshold,
// the thread count and the p-value distribution.
#pragma once

#include "mapping/mapsettings.h"
#include "mapping/pvaluerule.h"

#include <string>
#include <utility>

namespace tavix {

// What -threads and -pvalue take (the option table checks them).
// More threads than this is a typing error rather than a machine.
inline constexpr long long kMaxThreads = 4096;
inline constexpr const char* kThreadsWants =
    "a whole number of threads from 0 to 4096 (0 for every core)";
static_assert(kMaxThreads == 4096, "kThreadsWants names the limit");
// -pvalue's words: whether each asks for the exact tail.
inline constexpr std::pair<const char*, bool> kPvalueWords[] = {{"exact", true}, {"approx", false}};
inline constexpr const char* kPvalueWants = "exact or approx";

// The -pvalue in force: the one given, else exact with -permute (per-gene p-values
// need the tail far below the series' floor) and approx without.
std::string effectivePvalue(const MappingSettings& s);

// The scan's rule and threads from checked settings: -pmax given thresholds the rows,
// -threads 0 means every core.
ScanOptions scanOptionsOf(const MappingSettings& s);

}  // namespace tavix
