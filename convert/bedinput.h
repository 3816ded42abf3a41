// The BED expression table: a header line, then chromosome, 0-based start, end, gene
// identifier, optionally gid and strand, and one value per sample on every line. The
// leading columns are recognised by their header names, so that the QTLtools
// (#chr start end pid gid strand) and tensorQTL (#chr start end phenotype_id) forms
// both keep their samples apart from the leading columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/samplechoice.h"

namespace tavix {

// True when a value field is a decimal number as a whole: digits with an optional
// sign, point and exponent. NA, empty fields, nan and inf are not numbers.
bool isBedValue(std::string_view field);

// Number of leading columns of a BED header line, recognised by name regardless of
// case: chromosome (chr, chrom, each with or without '#'), start, end, the identifier
// (id, pid, gene_id, phenotype_id or gene), then gid and strand when present, in either
// order. 0 when the header does not start so.
int bedLeadingColumns(std::string_view line);

// Sample names of a BED header line: its fields after the first `leading`.
std::vector<std::string> bedSampleNames(std::string_view line, int leading);

// Reads the header of a BED expression table, and its number of leading columns when
// asked; false after a printed error.
bool readBedSamples(const std::string& path, SampleSource& source, int* leading = nullptr);

}  // namespace tavix
