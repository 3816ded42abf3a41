// The line rule of the gene-coordinate table (.gen), shared by the mapping commands
// and plot: identifier, then chromosome, start and end. A line with another number of
// fields is a gene without coordinates; start and end of a located line are whole
// numbers, or the table is refused.
#pragma once

#include <string_view>

namespace tavix {

// Cuts the text after a gene's identifier (without '\r') into chromosome, start and
// end; false when it holds another number of fields.
bool cutGeneCoordinates(std::string_view rest, std::string_view& chr, std::string_view& start,
                        std::string_view& end);

}  // namespace tavix
