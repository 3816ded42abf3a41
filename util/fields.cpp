/*
 * Implements the out-of-line tab cutters of fields.h. Every text result is a view into the
 * caller's line, so that line must outlive it.
 */
#include "util/fields.h"

#include <algorithm>

namespace tavix {

std::string_view cutFields(std::string_view& rest, int n) {
  size_t end = 0;
  for (int k = 0; k < n; ++k) {
    const size_t tab = rest.find('\t', end);
    // With fewer than n tabs left, the block takes all of rest and leaves it empty.
    if (tab == std::string_view::npos) {
      end = rest.size();
      break;
    }
    // The n-th tab is left out of the block but removed from rest, so rest starts at the next
    // field: "a\tb\tc\td" with n = 2 gives "a\tb" and leaves "c\td".
    if (k == n - 1) {
      const std::string_view block = rest.substr(0, tab);
      rest.remove_prefix(tab + 1);
      return block;
    }
    end = tab + 1;
  }
  const std::string_view block = rest.substr(0, end);
  rest.remove_prefix(end);
  return block;
}

size_t countFields(std::string_view line) {
  // Only tabs are counted, so a '\r' has no effect, and an empty line counts as one field.
  return static_cast<size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
}

std::string_view firstField(std::string_view line) {
  const size_t tab = line.find('\t');
  return tab == std::string_view::npos ? dropCR(line) : line.substr(0, tab);
}

bool splitExact(std::string_view line, std::string_view* f, size_t n) {
  FieldCursor c(line);
  size_t got = 0;
  while (got < n && c.next(f[got])) ++got;
  // got == n rejects too few fields, and done() rejects a line whose n-th field was not its last,
  // that is, too many.
  return got == n && c.done();
}

RowParts splitAtLastTab(std::string_view line) {
  const size_t tab = line.rfind('\t');
  if (tab == std::string_view::npos) return {{}, line};
  return {line.substr(0, tab), line.substr(tab + 1)};
}

}  // namespace tavix
