// Rows a reader passes over, counted so that none is dropped without a word.
#pragma once

#include <string>
#include <string_view>

namespace tavix {

struct SkippedRows {
  long long noIdentifier = 0;
  long long tooFew = 0;   // fewer fields than `fields`
  long long tooMany = 0;  // more fields than `fields`
  int fields = 0;         // the number of fields a row needs

  // Counts a line that does not have `fields` fields as too short or too long; a
  // blank line is no row.
  void countWrongWidth(std::string_view line);

  // One console line per kind that occurred, for example
  // "2 rows without an identifier were skipped in FILE".
  void report(const std::string& file) const;
};

}  // namespace tavix
