// Line splitters that copy the fields into vectors, by the field rule of fields.h: for
// cold paths, the plain reference code and tests. Hot paths cut views with fields.h.
#pragma once

#include <string>
#include <vector>

namespace tavix {

// Drops one trailing '\n', then one trailing '\r'.
void removeNL(std::string& s);

// Splits at every delimiter (k delimiters give k + 1 fields); drops one trailing '\r'
// from the last field.
std::vector<std::string> parsestr(std::string s, char delim);

// Splits and converts every field as a stream extraction of a short would; empty
// fields give 0.
std::vector<short> parsesint(std::string s, char delim);

// Columns 1..n separately, then the block of b columns starting at column a as one text.
std::vector<std::string> parsestrinterval(std::string s, char delim, int n, int a, int b);

}  // namespace tavix
