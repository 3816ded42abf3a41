// The first step of reading a table with a header.
#pragma once

#include <string_view>

#include "util/linereader.h"

namespace tavix {

// The header line of the table `in` reads, without its '\r'; false after an ERROR line
// of its own (a step line is open) when the file cannot be opened or holds no line.
bool readHeaderLine(LineReader& in, std::string_view& header);

}  // namespace tavix
