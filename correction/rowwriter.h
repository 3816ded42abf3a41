// The rows mtcorr and amtcorr write: the row's text before its last field, then the
// p-value and its corrected value.
#pragma once

#include <string>
#include <string_view>

namespace tavix {

// "\n" tag "\t" p "\t" q.
void appendCorrectedRow(std::string& out, std::string_view tag, double p, double q);

// "\n" tag "\t" field "\tNA": a row whose last field is no test.
void appendUntestedRow(std::string& out, std::string_view tag, std::string_view field);

}  // namespace tavix
