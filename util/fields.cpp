#include "util/fields.h"

#include <algorithm>

size_t countFields(std::string_view line) {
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
  return got == n && c.done();
}

void cutAtLastTab(std::string_view line, std::string_view& head, std::string_view& tail) {
  const size_t tab = line.rfind('\t');
  if (tab == std::string_view::npos) {
    head = {};
    tail = line;
  } else {
    head = line.substr(0, tab);
    tail = line.substr(tab + 1);
  }
}
