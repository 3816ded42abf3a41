// The messages of every reader of an input file. Readers run under an open step
// line, so the reporting functions start a new line first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "util/linereader.h"

namespace tavix {

// "ERROR: Cannot open input file PATH."
std::string openInputError(const std::string& path);

// "ERROR: Failed reading input file PATH." with the reason, when there is one, in
// brackets before the full stop.
std::string readInputError(const std::string& path, const std::string& reason = "");

// "ERROR: Line N of PATH has fewer than WORD tab-separated fields." (WORD spelt out
// up to ten).
std::string shortLineError(const std::string& path, long long line, int fields);

// "ERROR: Line N of PATH has X genotypes, but its header names Y samples."
std::string genotypeCountError(const std::string& path, long long line, size_t genotypes,
                               size_t samples);

// "Option NAME takes WANTS, not 'TEXT'.": an option value that is not of its kind.
std::string optionValueMessage(const std::string& option, const std::string& wants,
                               const std::string& text);
// The same as an ERROR line.
std::string optionValueError(const std::string& option, const std::string& wants,
                             const std::string& text);

// "ERROR: Line N of PATH: column C ('TEXT') is not a whole number." or, for a whole
// number that does not fit an int field, "... is out of range (...).".
std::string wholeNumberError(const std::string& path, long long line, int column,
                             std::string_view text);
// The same for a record named otherwise: "ERROR: PLACE: column C ...".
std::string wholeNumberError(const std::string& place, int column, std::string_view text);

// A whole-number field of the line last read, by the whole-number rule of strictnum.h;
// false after printing "\n" + wholeNumberError.
bool readWholeField(const LineReader& in, int column, std::string_view text, int& out);

// Each prints "\n" + its message when it applies and returns whether it did.
bool reportOpenFailure(const LineReader& in);
bool reportReadFailure(const LineReader& in);

// Prints "\n" + shortLineError for the line last read.
void reportShortLine(const LineReader& in, int fields);

}  // namespace tavix
