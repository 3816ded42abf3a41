// Number writing without string streams, identical to the default ostream
// formatting (streamconv_plain.h holds the reference).
#pragma once

#include <string>

namespace tavix {

// Longest text formatDouble can produce, terminator included.
constexpr int kDoubleTextMax = 32;

// Writes v as `os << v` would; returns one past the last character (not terminated).
char* formatDouble(double v, char* buf);

// Appends v as `os << v` would.
void appendDouble(std::string& out, double v);

// Appends a decimal integer.
void appendInt(std::string& out, long long v);

}  // namespace tavix
