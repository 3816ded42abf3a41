// The split of one located-marker line (identifier, chromosome, position, locus, then
// one genotype code per sample), shared by every reader of the table.
#pragma once

#include <string_view>
#include <vector>

namespace tavix {

// What splitMarkerLine found.
enum class MarkerLineStatus {
  kOk,
  kNoIdentifier,  // an empty identifier: the row is skipped and counted
  kShort,         // fewer than five tab-separated fields
  kBadNumber,     // position or locus is no whole number; see badColumn and badText
};

struct MarkerLine {
  std::string_view id, chr;
  int position = 0, locus = 0;
  std::string_view codes;  // the genotype fields, carriage return included
  int badColumn = 0;       // 3 or 4 under kBadNumber
  std::string_view badText;
};

// Splits a line that is not blank, checking the fields before the codes.
MarkerLineStatus splitMarkerLine(std::string_view line, MarkerLine& out);

// parsesint of a genotype text: one code per tab-separated field, an empty field 0.
void parseCodes(std::string_view rest, std::vector<short>& codes);

// A line holding nothing but an optional carriage return.
bool isBlankLine(std::string_view line);

}  // namespace tavix
