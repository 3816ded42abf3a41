// The sample names a table's header line carries after its leading columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavix {

// The header's fields after the first `leading` ones; false after a printed error.
bool readHeaderSamples(const std::string& path, int leading, std::vector<std::string>& samples);

// The same from a header line in hand.
void headerSamples(std::string_view line, int leading, std::vector<std::string>& samples);

}  // namespace tavix
