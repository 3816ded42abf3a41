// Plain string-stream conversions: the reference that the fast paths of
// fastnum.h and fmtnum.h must reproduce exactly. Not used on hot paths.
#pragma once

#include <string>

namespace tavix {

// Extraction of one value; returns false (and 0) when the extraction fails.
bool streamToShort(const std::string& s, short& out);
bool streamToInt(const std::string& s, int& out);
bool streamToDouble(const std::string& s, double& out);

// Default ostream formatting of a double (6 significant digits).
std::string streamFormatDouble(double v);

}  // namespace tavix
