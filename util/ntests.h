// -ntests of the corrections and plot: the tests behind a thresholded table.
#pragma once

namespace tavix {

// What -ntests takes: the tests behind a thresholded table (not given: the table's own
// count of p-values).
inline constexpr const char* kNtestsWants = "a whole number of tests";

}  // namespace tavix
