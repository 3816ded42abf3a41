// The strict number rule for values a user typed or a table holds as data: the text,
// less leading and trailing white space, is an optional sign, digits with at most one
// point, and an optional exponent, with nothing else. A value outside the type's range
// is no number. Unlike the stream rule (fastnum.h), nothing is read "as far as it goes".
#pragma once

#include <string_view>

namespace tavix {

// Integer kinds: sign and digits only (no point, no exponent). `out` is 0 on failure.
bool strictInt(std::string_view s, int& out);
bool strictInt64(std::string_view s, long long& out);

// Whole-number fields of tables: sign and digits, or a decimal or exponent number whose
// value is exactly whole (`1e+05` and `100000.0` are 100000), as tools such as R write
// them. `out` is 0 on failure.
bool wholeInt(std::string_view s, int& out);
bool wholeInt64(std::string_view s, long long& out);
// True when the text is exactly a whole number, whatever its size: a field that fails
// wholeInt with such a text is out of range rather than no whole number.
bool isWholeText(std::string_view s);

// Floating kinds. An overflow to infinity is out of range; a value too small to be
// represented rounds towards 0 as it lies inside the type's range.
bool strictDouble(std::string_view s, double& out);
// Read as a double, then narrowed: the same rounding as atof followed by a cast.
bool strictFloat(std::string_view s, float& out);

}  // namespace tavix
