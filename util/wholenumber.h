// Whole numbers given on the command line, read exactly.
#pragma once

#include <string>

namespace tavix {

// True when text is a whole decimal number (digits only: no sign, point or blank) that
// fits a signed 64-bit integer; the number is stored in value.
bool readWholeNumber(const std::string& text, long long& value);

}  // namespace tavix
