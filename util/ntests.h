// -ntests of the corrections and plot: the tests behind a thresholded table.
#pragma once

#include <string>

// Empty text gives -1 (count the table's p-values); otherwise a whole number, or an
// ERROR line and false.
bool readTestCount(const std::string& text, long long& tests);
// What -ntests takes, and its check (empty: the table's own count).
inline constexpr const char* kNtestsWants = "a whole number of tests";
bool validTestCount(const std::string& text);
