// The order of chromosome names: numbers by value first, then the other names by bytes
// (1, 2, 10, X, Y).
#pragma once

#include <string>

namespace tavix {

// True when s is exactly the canonical decimal text of an int.
bool isInteger(const std::string& s);

// Orders integers by value before all other texts, which order by bytes.
int compareString(const std::string& a, const std::string& b);

}  // namespace tavix
