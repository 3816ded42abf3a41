/*
 * Counts the rows a reader skips, by kind, and prints one console line per kind that occurred;
 * reportKind stays silent on a zero count and picks singular or plural.
 */
#include "util/skippedrows.h"

#include "util/console.h"
#include "util/fields.h"

namespace tavix {

namespace {

void reportKind(long long count, const std::string& what, const std::string& file) {
  if (count == 0) return;
  consoleLine(std::to_string(count) + (count == 1 ? " row " : " rows ") + what +
              (count == 1 ? " was" : " were") + " skipped in " + file);
}

}  // namespace

void SkippedRows::countWrongWidth(std::string_view line) {
  line = dropCR(line);
  if (line.empty()) return;
  // A line with exactly `fields` fields would count as too many, so callers pass only rows of the
  // wrong width.
  if (countFields(line) < static_cast<size_t>(fields)) ++tooFew;
  else ++tooMany;
}

void SkippedRows::report(const std::string& file) const {
  reportKind(noIdentifier, "without an identifier", file);
  reportKind(tooFew, "with fewer than " + std::to_string(fields) + " fields", file);
  reportKind(tooMany, "with more than " + std::to_string(fields) + " fields", file);
}

}  // namespace tavix
