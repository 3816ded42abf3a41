// The BED expression table: a header line starting "#chr", then chromosome, 0-based
// start, end, gene identifier and one value per sample on every line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/samplechoice.h"

// Columns in front of the sample values.
constexpr int kBedLeadingColumns = 4;

// True when a value field is a decimal number as a whole: digits with an optional
// sign, point and exponent. NA, empty fields, nan and inf are not numbers.
bool isBedValue(std::string_view field);

// True when a header line opens a BED expression table.
bool isBedHeader(std::string_view line);

// Sample names of a BED header line (its fields after the fourth).
std::vector<std::string> bedSampleNames(std::string_view line);

// Reads the header of a BED expression table; false after a printed error.
bool readBedSamples(const std::string& path, SampleSource& source);
