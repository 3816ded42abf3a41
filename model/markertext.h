// The text form of one row of the located marker table, as every writer of the table
// writes it: identifier, chromosome, position, locus and the codes as plain integers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavix {

// Appends "\n" and the row (rows follow the header line; the table ends without a
// line break).
void appendMarkerRow(std::string& out, std::string_view id, std::string_view chr, int position,
                     int locus, const short* codes, size_t n);

}  // namespace tavix
