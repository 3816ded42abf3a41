// The strict number rule for values a user typed or a table holds as data: the text,
// less leading and trailing white space, is an optional sign, digits with at most one
// point, and an optional exponent, with nothing else. A value outside the type's range
// is no number. Unlike the stream rule (fastnum.h), nothing is read "as far as it goes".
#pragma once

#include <string_view>

// Integer kinds: sign and digits only (no point, no exponent). `out` is 0 on failure.
bool strictInt(std::string_view s, int& out);
bool strictInt64(std::string_view s, long long& out);

// Floating kinds. An overflow to infinity is out of range; a value too small to be
// represented rounds towards 0 as it lies inside the type's range.
bool strictDouble(std::string_view s, double& out);
// Read as a double, then narrowed: the same rounding as atof followed by a cast.
bool strictFloat(std::string_view s, float& out);
